/*
 * Plays scripted answers from string streams into the yes/no question and the overwrite guard, and
 * compares both the returned decision and the printed text. A stream that runs dry stands for a
 * user who gives no answer. The overwrite cases use real files in a temporary folder that the
 * fixture makes before the test and removes after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "conformer/formats/console_prompts.h"

using namespace conformer::formats;
namespace fs = std::filesystem;

namespace {

// Joins texts; written out because GCC 12 at -O3 warns falsely on "literal" + string.
std::string join(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& p : parts) text += p;
  return text;
}

}  // namespace

TEST(ConsolePromptsTest, AsksUntilAValidAnswer) {
  // A first empty line is passed over without a retry, but a second one counts as a wrong answer:
  // two empty lines and then "yes" expect 1 retry, one empty line and then "n" expects 0. Input
  // that ends without an answer means no.
  struct Case {
    const char* label;
    const char* input;
    bool answer;
    int retries;
  } cases[] = {
      {"padded y", "  y  \n", true, 0},
      {"YES", "YES\n", true, 0},
      {"mixed case refused, then no", "Yes\nno\n", false, 1},
      {"empty line then n", "\nn\n", false, 0},
      {"two empty lines are invalid", "\n\nyes\n", true, 1},
      {"junk then yes", "junk\nyes\n", true, 1},
      {"end of input", "", false, 0},
      {"junk then end of input", "maybe\n", false, 1},
      {"answer without line end", "y", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(askYesNo(in, out), c.answer);
    const std::string retry = "Valid answers are 'y', 'yes', 'n', and 'no'.\nPlease try again: ";
    int retries = 0;
    // str() returns a new string on each call, so just the position p is carried on; searching
    // from p + 1 keeps one match from being counted twice.
    for (auto p = out.str().find(retry); p != std::string::npos; p = out.str().find(retry, p + 1))
      ++retries;
    EXPECT_EQ(retries, c.retries);
  }
}

class RefuseOverwriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            join({"refuse_overwrite_",
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()});
    // Clears what an aborted run may have left behind: the missing-file case needs none.sdf to be
    // absent.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

TEST_F(RefuseOverwriteTest, GuardsExistingOutput) {
  const fs::path empty = m_dir / "empty.sdf";
  std::ofstream(empty).close();
  const fs::path full = m_dir / "full.sdf";
  // The temporary stream closes at the end of this statement, so the data is in the file before
  // the guard looks at it.
  std::ofstream(full) << "data\n";
  struct Case {
    const char* label;
    std::string path;
    const char* input;
    bool refused;
    std::string output;
  } cases[] = {
      {"missing file", (m_dir / "none.sdf").string(), "", false, ""},
      {"empty file", empty.string(), "", false, ""},
      {"empty path", "", "", false, ""},
      {"folder", m_dir.string(), "", true,
       join({"\n", m_dir.string(), " is not a regular file. Refusing to overwrite."})},
      {"file, yes", full.string(), "y\n", false,
       join({"\nFile ", full.string(), " exists. Overwrite (y|n) ? "})},
      {"file, no", full.string(), "n\n", true,
       join({"\nFile ", full.string(), " exists. Overwrite (y|n) ? "})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(refuseOverwrite(c.path.c_str(), in, out), c.refused);
    EXPECT_EQ(out.str(), c.output);
  }
  // Without an answer (standard input at its end) the file is kept.
  std::istringstream none;
  std::ostringstream out;
  EXPECT_TRUE(refuseOverwrite(full.string().c_str(), none, out));
  EXPECT_NE(out.str().find("taken as no"), std::string::npos);
  // The stream is already used up here, so a question asked for the null path would have ended in
  // a refusal.
  EXPECT_FALSE(refuseOverwrite(nullptr, none, out));
}
