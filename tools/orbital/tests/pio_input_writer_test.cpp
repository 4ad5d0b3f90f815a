/*
 * Runs garvenol and ilvomark on small made-up inputs and compares the pio.inp they leave, byte for
 * byte. The fixture writes the two captures that supply the counts; the test then adds the
 * listings that supply the centre lists, a.out and b.out for garvenol, a.log for ilvomark. The
 * answer passed to run becomes the third number of the second record. Failing runs are judged by
 * exit code 2 and a phrase in the error text.
 */
#include <gtest/gtest.h>

#include "tools/grid/tests/tool_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orbital {
namespace {

namespace fs = std::filesystem;

std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
// s must not be longer than n: the subtraction is unsigned and would wrap.
std::string right(const std::string& s, std::size_t n) {
  return std::string(n - s.size(), ' ') + s;
}

// The first orbital block of a GAMESS output: one atom with five functions, two with one.
std::string gamessOutput(bool cutShort) {
  std::string s =
      " some header\n          EIGENVECTORS\n\n                      1          2\n"
      "                  -20.2      -1.2\n                     A          A\n\n";
  const int atomOf[] = {1, 1, 1, 1, 1, 2, 3};
  const char* symbol[] = {"O", "O", "O", "O", "O", "H", "H"};
  for (int ao = 1; ao <= 7; ++ao)
    s += right(std::to_string(ao), 5) + "  " + symbol[ao - 1] +
         right(std::to_string(atomOf[ao - 1]), 3) + "  S    0.994  -0.232\n";
  // The cut-short form stops right after the seventh row, and its centres are still expected in
  // full.
  if (!cutShort) s += "\n  ...... END OF RHF CALCULATION ......\n";
  return s;
}

std::string gaussianOutput() {
  std::string s =
      " Molecular Orbital Coefficients:\n                           1         2\n"
      "                           O         O\n     Eigenvalues --   -20.25   -1.25\n";
  // The atom number stands only on an atom's first row; rows 2 to 5 leave it blank and still
  // belong to atom 1.
  const char* atom[] = {"1", "", "", "", "", "2", "3"};
  for (int ao = 1; ao <= 7; ++ao)
    s += right(std::to_string(ao), 4) + padded(std::string(" ") + atom[ao - 1], 4) +
         "O   1S          0.99   0.2\n";
  return s + "\n     Density Matrix:\n";
}

class PioInputWriterTest : public grid::testing::ToolFolder {
 protected:
  void SetUp() override {
    ToolFolder::SetUp();
    write("pio_na.txt", " GAMESS Log File Name ?\n NDET =           7 ;   NOCC =           5\n");
    // NDET is 13 here although B's listing has seven rows, so pio.inp is expected to show 13
    // beside a list of seven centres.
    write("pio_nb.txt", " Gaussian Log File Name ?\n NDET = 13;   NOCC = 5\n");
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(m_dir / name) << text;
  }
};

TEST_F(PioInputWriterTest, WritesCountsAndCentresOfBothVariants) {
  write("a.out", gamessOutput(false));
  write("b.out", gamessOutput(true));
  write("a.log", gaussianOutput());
  const auto garvenol = run("garvenol", "2\n");
  ASSERT_EQ(garvenol.exitCode, 0) << garvenol.err;
  EXPECT_EQ(read("pio.inp"),
            "PIO Analysis with FV-PIO\r\n  0   0   2   1\r\n  7  13\r\n  5   5\r\n"
            " 1 1 1 1 1\r\n 2\r\n 3\r\n"
            " 1 1 1 1 1\r\n 2\r\n 3\r\n\r\n");
  const auto ilvomark = run("ilvomark", " 0 \n");
  ASSERT_EQ(ilvomark.exitCode, 0) << ilvomark.err;
  EXPECT_EQ(ilvomark.out, "");
  // b.log is missing: B gets no centre list, and no file is made for it.
  EXPECT_EQ(read("pio.inp"),
            "PIO Analysis with FV-PIO\r\n  0   0   0   1\r\n  7  13\r\n  5   5\r\n"
            "1 1 1 1 1\r\n2\r\n3\r\n\r\n");
  EXPECT_FALSE(fs::exists(m_dir / "b.log"));
}

TEST_F(PioInputWriterTest, RefusesBadChoicesAndCaptures) {
  struct Case {
    const char* label;
    const char* answer;
    const char* captureA;
    const char* error;
  } cases[] = {
      {"choice out of range", "4\n", nullptr, "ISPC must be 0, 1, 2 or 3"},
      {"no choice", "", nullptr, "end of file"},
      {"empty capture", "1\n", "", "pio_na.txt"},
      {"count not a number", "1\n", " GAMESS Log File Name ?\n NDET =  x ;   NOCC = 5\n",
       "not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A null capture keeps the file from SetUp, while an empty one replaces it with an empty file.
    // The cases share one folder, so a bad capture stays for later cases; those that need good
    // captures come first.
    if (c.captureA) write("pio_na.txt", c.captureA);
    const auto r = run("garvenol", c.answer);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace orbital
