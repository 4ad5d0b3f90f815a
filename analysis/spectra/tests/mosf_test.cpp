/*
 * Runs the MOSF table reader and the run-folder helpers against real files in a scratch folder.
 * The reading tests build a table as text, write it to disk and compare the parsed rows, memo and
 * truncation flag, or the error thrown. The folder tests put files in place, call the preparation
 * step and look at what is left on disk. The fixture makes the folder before each test and removes
 * it afterwards, so tests do not see each other's files.
 */
#include "analysis/spectra/mosf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/spectra/tests/mosf_table.h"
#include "model/file_error.h"
#include "model/parse_error.h"

namespace spectra {
namespace {

namespace fs = std::filesystem;

class MosfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder = fs::path(::testing::TempDir()) / ("mosf_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string write(const std::string& name, const std::string& text) const {
    // Binary mode keeps "\r\n" as written, and the temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(folder / name, std::ios::binary) << text;
    return (folder / name).string();
  }
  fs::path folder;
};

TEST_F(MosfTest, ReadsTheTableBetweenTheRules) {
  const std::string path =
      write("benzene.oms", testing::mosfTable({{254.5, 0.0012}, {201.25, 1.1}}, true));
  const MosfTable t = readMosfTable(path);
  EXPECT_EQ(t.count, 2);
  EXPECT_FALSE(t.truncated);
  ASSERT_EQ(t.transitions.size(), 2u);
  EXPECT_DOUBLE_EQ(t.transitions[0].lambda, 254.5);
  EXPECT_DOUBLE_EQ(t.transitions[0].strength, 0.0012);
  EXPECT_DOUBLE_EQ(t.transitions[1].lambda, 201.25);
  EXPECT_DOUBLE_EQ(t.transitions[1].strength, 1.1);
  EXPECT_EQ(t.memo, "  1  254.50  0.00120\r\n  2  201.25  1.10000\r\n");
  // No "Transition energy": no transitions.
  const MosfTable none = readMosfTable(write("none.mut", "MOSF\r\nnothing here\r\n"));
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(none.transitions.empty());
}

TEST_F(MosfTest, ExactlyTwoThousandAreReadAndMoreAreCut) {
  std::vector<testing::Row> rows(kMaxTransitions, {300, 0.1});
  // The last row differs from the rest, so back() shows whether row 2000 itself was read; after a
  // 2001st row of 250 nm it must still be 222.
  rows.back() = {222, 0.5};
  MosfTable t = readMosfTable(write("full.oms", testing::mosfTable(rows)));
  EXPECT_EQ(t.count, kMaxTransitions);
  EXPECT_FALSE(t.truncated);
  EXPECT_DOUBLE_EQ(t.transitions.back().lambda, 222);
  rows.push_back({250, 0.2});
  t = readMosfTable(write("over.oms", testing::mosfTable(rows)));
  EXPECT_EQ(t.count, kMaxTransitions);
  EXPECT_TRUE(t.truncated);
  EXPECT_EQ(t.transitions.size(), static_cast<std::size_t>(kMaxTransitions));
  EXPECT_DOUBLE_EQ(t.transitions.back().lambda, 222);
  EXPECT_NE(mosfTruncatedMessage("over.oms").find("only the first 2000 are shown"),
            std::string::npos);
}

TEST_F(MosfTest, BadFieldNamesFileAndLine) {
  std::string text = testing::mosfTable({{254.5, 0.0012}, {201.25, 1.1}});
  // The replacement is as long as the original, so the columns stay in place and only the field's
  // content is bad.
  text.replace(text.find("201.25"), 6, "20x.25");
  const std::string path = write("bad.oms", text);
  try {
    (void)readMosfTable(path);
    FAIL() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(e.line(), 7);
    EXPECT_NE(std::string(e.what()).find("bad.oms:7: expected a wavelength in columns 30-38"),
              std::string::npos);
  }
  EXPECT_THROW((void)readMosfTable((folder / "missing.oms").string()), model::FileError);
}

TEST_F(MosfTest, RunFolder) {
  EXPECT_EQ(mosfRunFolder("/d/benzene.mos"), "/d/benzene.mos_temp");
}

TEST_F(MosfTest, RunFolderLosesOnlyMosfsOldFiles) {
  const fs::path run = folder / "benzene.mos_temp";
  fs::create_directories(run / "for_sub");
  // Nine of these names must go, FOR006 in capitals among them, and the two keep files must stay.
  // The directory for_sub stays although its name begins like for005.
  for (const char* name : {"for005", "FOR006", "mopac1.tmp", "tmp.x", "geolog.dat", "Shutdown",
                           "a.arc", "b.oms", "c.xjs", "keep.mos", "keep.txt"})
    std::ofstream(run / name) << "x";
  // A file outside the folder named like the patterns stays.
  std::ofstream(folder / "for006") << "x";
  prepareMosfRunFolder(run.string());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(run)) left.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"for_sub", "keep.mos", "keep.txt"}));
  EXPECT_TRUE(fs::exists(folder / "for006"));
  // A file where the folder should be: nothing is touched.
  std::ofstream(folder / "x.mos_temp") << "x";
  EXPECT_THROW(prepareMosfRunFolder((folder / "x.mos_temp").string()), model::FileError);
  prepareMosfRunFolder((folder / "new.mos_temp").string());
  EXPECT_TRUE(fs::is_directory(folder / "new.mos_temp"));
}

}  // namespace
}  // namespace spectra
