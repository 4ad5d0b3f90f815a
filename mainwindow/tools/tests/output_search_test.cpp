/*
 * Checks the search that gathers matching lines from many output files into a new file in the
 * searched folder. The line format is tested by itself first, then whole searches on files in a
 * temporary folder, then the case where no output name is free. Output names are numbered and
 * existing files are kept, so the searches of one test build on each other and their order
 * matters.
 */
#include "mainwindow/tools/output_search.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using mainwindow::tools::CreateSearchOutput;
using mainwindow::tools::FormatFoundLine;
using mainwindow::tools::RunOutputSearch;

namespace {

class OutputSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv_grep_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  // Binary mode keeps the line ends just as the test gives them, on every platform.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir;
};

// In CSV form blanks and commas cut the line into fields, after the file name and line number.
// With a decimal comma the fields are parted by semicolons and "-76.0," becomes "-76,0", while
// "A.U." keeps its points because it is no number. Text form puts only the file name and a colon
// before the untouched line.
TEST(FormatFoundLineTest, CsvAndTextLines) {
  const struct {
    const char* label;
    const char* line;
    bool csv, comma;
    const char* expected;
  } cases[] = {
      {"decimal comma", " FINAL HEAT OF FORMATION =  -12.345 KCAL/MOL", true, true,
       "a.arc;7;FINAL;HEAT;OF;FORMATION;=;-12,345;KCAL/MOL"},
      {"decimal point", " FINAL HEAT OF FORMATION =  -12.345 KCAL/MOL", true, false,
       "a.arc,7,FINAL,HEAT,OF,FORMATION,=,-12.345,KCAL/MOL"},
      {"commas cut tokens", " E(RHF) = -76.0,  A.U.", true, true, "a.arc;7;E(RHF);=;-76,0;A.U."},
      {"text keeps the line", "  E(RHF) = -76.0 ", false, true, "a.arc:  E(RHF) = -76.0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FormatFoundLine("a.arc", 7, c.line, c.csv, c.comma), c.expected);
  }
}

TEST_F(OutputSearchTest, GathersTheLinesOfEveryMatchingFile) {
  write("a.log", "x\r\n FINAL HEAT OF FORMATION = -1.5 KCAL/MOL\r\ny\r\n");
  write("b.log", " FINAL HEAT OF FORMATION = -2.5 KCAL/MOL\n\n FINAL HEAT OF FORMATION = 3\n");
  write("c.out", " FINAL HEAT OF FORMATION = 9\n");
  const fs::path out =
      RunOutputSearch((dir / "*.log").string(), " FINAL HEAT OF FORMATION", true, false);
  EXPECT_EQ(out, dir / "temp1.csv");
  EXPECT_EQ(read(out),
            "a.log,2,FINAL,HEAT,OF,FORMATION,=,-1.5,KCAL/MOL\r\n"
            "b.log,1,FINAL,HEAT,OF,FORMATION,=,-2.5,KCAL/MOL\r\n"
            "b.log,3,FINAL,HEAT,OF,FORMATION,=,3\r\n");

  // The first output is kept; the next search writes the second name. Case matters.
  const fs::path text = RunOutputSearch((dir / "b.log").string(), "final", false, false);
  // Each extension has its own numbering: temp1.txt is free although temp1.csv exists.
  EXPECT_EQ(text, dir / "temp1.txt");
  EXPECT_EQ(read(text), "");
  EXPECT_EQ(RunOutputSearch((dir / "*.csv").string(), "FINAL", true, false), dir / "temp2.csv");
  // The earlier output is searched like any file; the one being written is not.
  EXPECT_EQ(read(dir / "temp2.csv").rfind("temp1.csv,1,a.log,2,FINAL", 0), 0u);
  EXPECT_EQ(read(dir / "temp2.csv").find("temp2.csv"), std::string::npos);

  // An empty search text gives an empty path and creates no file.
  EXPECT_TRUE(RunOutputSearch((dir / "*.log").string(), "", true, false).empty());
  EXPECT_FALSE(fs::exists(dir / "temp3.csv"));
  // Nothing matches: an empty output all the same.
  EXPECT_EQ(read(RunOutputSearch((dir / "*.none").string(), "x", true, false)), "");
}

TEST_F(OutputSearchTest, StopsWhenAllThirtyNamesAreTaken) {
  // With every numbered name taken, the call must throw an error that names the folder, and must
  // not overwrite one of the files.
  for (int k = 1; k <= 30; ++k) write("temp" + std::to_string(k) + ".txt", "mine");
  try {
    (void)CreateSearchOutput(dir, false);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos);
  }
  EXPECT_EQ(read(dir / "temp1.txt"), "mine");
}

}  // namespace
