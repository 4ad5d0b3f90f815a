#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/run_captured.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(QV_PROGRAM_DIR) / "lommerin";

class LommerinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            (std::string("lommerin_") + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_log = m_dir / "run.log";
  }
  void TearDown() override { fs::remove_all(m_dir); }

  static std::string readBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

  fs::path m_dir;
  fs::path m_log;
};

TEST_F(LommerinTest, CopiesInputToOutputAndFile) {
  const std::string text = "SCF Done\r\n  E = -1.5\nno end";
  for (const std::string& input : {std::string(), text}) {
    SCOPED_TRACE(input.size());
    const auto run = platform::runCaptured(kProgram, {m_log.string()}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, input);
    EXPECT_EQ(readBytes(m_log), input);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(LommerinTest, WithoutArgumentsWritesOnlyStandardOutput) {
  const auto run = platform::runCaptured(kProgram, {}, "abc\n", m_dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "abc\n");
  EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(LommerinTest, TruncatesOrAppends) {
  std::ofstream(m_log) << "old\n";
  ASSERT_EQ(platform::runCaptured(kProgram, {"-a", m_log.string(), "ignored"}, "new\n").exitCode, 0);
  EXPECT_EQ(readBytes(m_log), "old\nnew\n");
  ASSERT_EQ(platform::runCaptured(kProgram, {m_log.string()}, "fresh\n").exitCode, 0);
  EXPECT_EQ(readBytes(m_log), "fresh\n");
  // Only the second character of the switch counts; a missing file is created.
  const fs::path other = m_dir / "other.log";
  ASSERT_EQ(platform::runCaptured(kProgram, {"/append", other.string()}, "x").exitCode, 0);
  EXPECT_EQ(readBytes(other), "x");
}

TEST_F(LommerinTest, ReportsFileThatCannotBeOpened) {
  const std::string bad = (m_dir / "missing" / "x.log").string();
  for (const auto& args : {std::vector<std::string>{bad}, {"-a", bad}}) {
    SCOPED_TRACE(args.size());
    const auto run = platform::runCaptured(kProgram, args, "data\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "File Open Error");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(LommerinTest, RejectsUnknownSwitch) {
  const auto run = platform::runCaptured(kProgram, {"-x", m_log.string()}, "data\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err, "");
  EXPECT_FALSE(fs::exists(m_log));
}

}  // namespace
