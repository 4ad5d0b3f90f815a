/*
 * Checks how the text output of the orbital analysis becomes a summary with rows, a memo text and
 * an error. Most tests build the report's lines in memory and hand them to the line reader with an
 * ISPC text and a file name used in error messages. One test goes through real files in a
 * temporary folder instead, and the last checks the label texts that belong to each ISPC text.
 */
#include "analysis/paired_orbitals/pio_summary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/paired_orbitals/pio_writers.h"
#include "model/tests/temp_dir.h"

namespace pio {
namespace {

using Lines = std::vector<std::string>;
using model::testing::TempDir;

// The report layout of the analysis around the lines the summary takes.
Lines output(const Lines& eigen, const Lines& populations) {
  Lines l = {
      "  PAIRED INTERACTING ORBITALS", "NUMBER OF MO'S", " A:  4, B:  3",
      "NUMBER OF OCCUPIED MO'S",       " A:  2, B:  1",  "EIGENVALUES OF ORBITAL TRANSFORMATION",
      "           PAIR     EIGENVALUE"};
  l.insert(l.end(), eigen.begin(), eigen.end());
  l.insert(l.end(),
           {"", "ELECTRON POPULATION AND OVERLAP POPULATION OF PIO'S", " INTERACTING SYSTEM",
            "           PAIR     \"A\"        \"B\"        SUM             OVERLAP"});
  l.insert(l.end(), populations.begin(), populations.end());
  // A second table under the same heading, filled with 9.0, shows up in the results if a reader
  // takes the isolated system's values instead of the interacting system's.
  l.insert(l.end(), {"", "ELECTRON POPULATION AND OVERLAP POPULATION OF PIO'S", " ISOLATED SYSTEM",
                     "           PAIR     \"A\"        \"B\"        SUM             OVERLAP",
                     "             1    9.0   9.0   9.0   9.0", "JOB OVER"});
  return l;
}

TEST(PioSummaryTest, PairingCountsAndOneRowPerPair) {
  const PioSummary s = ReadPIOSummaryLines(
      output({"             1       5.787172", "             2       1.194340"},
             {"             1    1.440057   0.993895   2.433951               -2.793985",
              "             2    0.946128   1.504229   2.450356               -0.464835"}),
      "0", "0pio.out");
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.memo,
            "A=FULL B=FULL\r\nMO   A:  4, B:  3\r\nOCC  A:  2, B:  1\r\n"
            "    EIGENVALUE  E.POP    O.POP\r\n"
            "   1   5.7872   2.4340  -2.7940\r\n"
            "   2   1.1943   2.4504  -0.4648\r\n");
}

TEST(PioSummaryTest, EdgesOfTheLists) {
  const struct {
    const char* label;
    Lines lines;
    const char* ispc;
    std::size_t rows;
    double lastPopulation;
    const char* firstLine;
  } cases[] = {
      // A line of blanks ends the eigenvalue list.
      {"blank line ends the list",
       [] {
         // Pair 2 stands after the blanks, so one row is expected. Its population 1.25 is the
         // fourth number of the population line, the SUM column.
         Lines l = output({"   1   0.5", "    ", "   2   0.7"}, {"  1 0 0 1.25 -0.5"});
         return l;
       }(),
       "3", 1, 1.25, "A=UNOCC B=OCC"},
      // No population table: zeros in both columns.
      {"no population table",
       {"EIGENVALUES OF ORBITAL TRANSFORMATION", "head", "  1  0.25", ""},
       "",
       1,
       0.0,
       ""},
      // Rows are not capped at a thousand.
      {"more than a thousand pairs",
       [] {
         Lines e, p;
         for (int k = 1; k <= 1200; ++k) {
           e.push_back(std::to_string(k) + " 0.001");
           p.push_back(std::to_string(k) + " 1 1 2 0.5");
         }
         return output(e, p);
       }(),
       "1", 1200, 2.0, "A=OCC B=OCC"},
      // A second list goes on numbering.
      {"second list continues",
       {"EIGENVALUES OF ORBITAL TRANSFORMATION", "h", "1 0.1", "",
        "EIGENVALUES OF ORBITAL TRANSFORMATION", "h", "1 0.2", ""},
       "2",
       2,
       0.0,
       "A=OCC B=UNOCC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const PioSummary s = ReadPIOSummaryLines(c.lines, c.ispc, "x");
    EXPECT_EQ(s.error, "");
    // ASSERT, not EXPECT: back() on an empty list is undefined, so a wrong row count has to end
    // the test here.
    ASSERT_EQ(s.rows.size(), c.rows);
    EXPECT_DOUBLE_EQ(s.rows.back().population, c.lastPopulation);
    EXPECT_EQ(s.memo.substr(0, s.memo.find("\r\n")), c.firstLine);
  }
}

// The memo keeps the pairing and the counts but no table, not even the row for the 0.5 that was
// readable.
TEST(PioSummaryTest, UnreadableNumberKeepsWhatWasReadAndNamesTheLine) {
  const PioSummary s =
      ReadPIOSummaryLines(output({"   1   0.5", "   2   x.y"}, {}), "0", "/w/0pio.out");
  EXPECT_NE(s.error.find("/w/0pio.out, line 9"), std::string::npos) << s.error;
  EXPECT_EQ(s.memo, "A=FULL B=FULL\r\nMO   A:  4, B:  3\r\nOCC  A:  2, B:  1\r\n");
}

TEST(PioSummaryTest, FileInTheFolderByTheIspcText) {
  TempDir dir;
  PioSummary s = ReadPIOSummary(dir.path().string(), "4");
  EXPECT_FALSE(s.found);
  EXPECT_EQ(s.memo, "\r\n");
  // An empty ISPC text reads plain pio.out, while "0" below reads 0pio.out: the text is the prefix
  // of the file name.
  dir.write("pio.out", "EIGENVALUES OF ORBITAL TRANSFORMATION\r\nh\r\n 1 0.5\r\n\r\n");
  s = ReadPIOSummary(dir.path().string(), "");
  EXPECT_TRUE(s.found);
  EXPECT_EQ(s.rows.size(), 1u);
  // The analysis's own output for ISPC 0, made by the chain's tools.
  std::filesystem::copy_file(
      std::string(QV_TEST_DATA_DIR) + "/../../../../tools/orbital/tests/data/pio_chain/0pio.out",
      dir.file("0pio.out"));
  s = ReadPIOSummary(dir.path().string(), "0");
  ASSERT_EQ(s.rows.size(), 3u);
  EXPECT_NEAR(s.rows[0].eigenvalue, 5.787172, 1e-9);
  EXPECT_NEAR(s.rows[2].population, 1.115694, 1e-9);
  EXPECT_NEAR(s.rows[1].overlap, -0.464835, 1e-9);
}

TEST(PioLabelTest, IspcTexts) {
  // An unknown text returns false and must leave the caller's string alone. The empty text is a
  // known one, so it returns true and clears the label.
  std::string label = "keep";
  EXPECT_FALSE(IspcLabelText("4", label));
  EXPECT_EQ(label, "keep");
  EXPECT_TRUE(IspcLabelText("2", label));
  EXPECT_EQ(label, "a=OCC b=UNOCC");
  EXPECT_TRUE(IspcLabelText("", label));
  EXPECT_EQ(label, "");
  EXPECT_EQ(PairingText("0"), "A=FULL B=FULL");
  EXPECT_EQ(PairingText("x"), "");
}

}  // namespace
}  // namespace pio
