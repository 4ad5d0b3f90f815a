/*
 * Tests ConvertGaussianBasisPrint, which copies a Gaussian output and, where that holds only the
 * older basis table, adds an "AO basis set:" section built from it. Each test writes a small
 * made-up output into the fixture's folder, converts it to a second file there and compares the
 * text read back. The inputs have CR LF ends and the results are expected with LF alone, so
 * expected texts are stripped of CR first.
 */
#include "engines/qm/gaussian/basis_print.h"

#include <gtest/gtest.h>

#include "fileio/tests/fileio_fixture.h"
#include "model/parse_error.h"

namespace qm::gaussian {
namespace {

using model::testing::TempDir;

// The molecule is given, not taken from the store, which stays empty.
const std::vector<std::string> kWaterSymbols = {"O", "H", "H"};

// A table row with 39 blanks before its text, so the basis function range starts in column 40.
std::string range(const std::string& text) {
  return std::string(39, ' ') + text;
}

// A water output of Gaussian 98 with its older basis table (CR LF, as copied from Windows).
std::string g98Output(const std::string& thirdRange = "6- 6") {
  // The ranges number the basis functions: 1 for oxygen's S shell, 2-5 for its SP shell (one s and
  // three p), 6-6 for the hydrogen's S shell. The general basis input below gives the exponents,
  // under the atom numbers 1 and 2.
  const std::string lines[] = {
      " Entering Gaussian System, Link 0=g98",
      "                              NUMBER     TYPE     FACTOR",
      " ------------------------------------------------------------------------------",
      range("1 S 1.00"),
      range("2-5 SP 1.00"),
      range(thirdRange),
      " ******************************************************************************",
      " Basis set in the form of general basis input:",
      "  1 0",
      " S   3 1.00",
      "      0.1307093214D+03  0.1543289673D+00",
      " SP   3 1.00",
      "      0.5033151319D+01 -0.9996722919D-01  0.1559162750D+00",
      " ****",
      "  2 0",
      " S   3 1.00",
      "      0.3425250914D+01  0.1543289673D+00",
      " ****",
      "",
      " There are     4 symmetry adapted basis functions of A1  symmetry.",
      " Integral buffers will be    262144 words long.",
      " Raffenetti 1 integral format.",
      " Two-electron integral symmetry is turned on.",
  };
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

class BasisPrintTest : public fileio::testing::FileioTest {};

TEST_F(BasisPrintTest, InsertsTheSectionOnceWithLfEnds) {
  const std::string in = m_dir.write("g98.log", g98Output());
  const std::string out = m_dir.file("input_tmp.log");
  ConvertGaussianBasisPrint(in, out, kWaterSymbols);
  const std::string converted = TempDir::read(out);
  EXPECT_EQ(converted.find('\r'), std::string::npos);
  // The lines around the section belong to the input and pin its place between them. Shells count
  // on across the atoms, and the single number "1" comes out as the range 1 to 1.
  const std::string section =
      " Integral buffers will be    262144 words long.\n"
      " AO basis set:\n"
      " Atom O1       Shell     1 S   3     bf    1 -     1          0.0\n"
      "      0.1307093214D+03  0.1543289673D+00\n"
      " Atom O1       Shell     2 SP   3    bf    2 -     5          0.0\n"
      "      0.5033151319D+01 -0.9996722919D-01  0.1559162750D+00\n"
      " Atom H2       Shell     3 S   3     bf    6 -     6          0.0\n"
      "      0.3425250914D+01  0.1543289673D+00\n"
      " Raffenetti 1 integral format.\n";
  EXPECT_NE(converted.find(section), std::string::npos) << converted;
  // First and last match coincide only when the heading stands there once.
  EXPECT_EQ(converted.find(" AO basis set:"), converted.rfind(" AO basis set:"));
  // Every input line is kept.
  std::string withoutSection = converted;
  // Cuts out just the inserted lines: the length of `section` less its first and last line, which
  // the input has itself.
  withoutSection.erase(withoutSection.find(" AO basis set:\n"),
                       section.size() -
                           std::string(" Integral buffers will be    262144 words long.\n").size() -
                           std::string(" Raffenetti 1 integral format.\n").size());
  std::string lf = g98Output();
  for (std::size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);
  EXPECT_EQ(withoutSection, lf);
}

TEST_F(BasisPrintTest, LaterOutputsAndOutputsWithoutTheTableAreCopied) {
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"later print",
       " AO basis set (Overlap normalization):\r\n Atom O1 Shell 1\r\n"
       " Integral buffers will be 262144 words long.\r\n"},
      {"no older table", " Entering Gaussian System\r\n Integral buffers will be 1 words.\r\n"},
  };
  // Both cases use the same file names, so the second result has to replace the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string in = m_dir.write("in.log", c.text);
    ConvertGaussianBasisPrint(in, m_dir.file("out.log"), kWaterSymbols);
    std::string lf = c.text;
    for (std::size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);
    EXPECT_EQ(TempDir::read(m_dir.file("out.log")), lf);
  }
}

TEST_F(BasisPrintTest, BadRangeStopsWithoutWriting) {
  // The two ranges before this one are valid, so the error arises partway through the table, and
  // even then no output file may be left.
  const std::string in = m_dir.write("g98.log", g98Output("x- 6"));
  EXPECT_THROW(ConvertGaussianBasisPrint(in, m_dir.file("out.log"), kWaterSymbols),
               model::ParseError);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("out.log")));
}

}  // namespace
}  // namespace qm::gaussian
