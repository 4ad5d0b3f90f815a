/*
 * Runs the extractor programs on made-up quantum-chemistry output and checks the matrix files they
 * leave, their messages and their exit statuses. One set of seven orbitals, given by
 * coefficient(), is rendered as a GAMESS output, a Gaussian log and a punch file, so the programs
 * must all arrive at the same numbers. Each run gets a file name as the answer to its prompt and
 * works in the test's folder, from which the results are read back. matinv is also called
 * directly.
 */
#include "tools/orbital/extractors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/grid/tests/tool_folder.h"
#include "tools/orbital/pio_files.h"

namespace orbital {
namespace {

namespace fs = std::filesystem;

// The coefficients of the fixtures: orbital 1 = AO 1, orbital 2 = AO 1 + AO 2, orbital
// k > 2 = 2 AO k; energies -1 .. -7. With two occupied orbitals the density is 4, 2, 2 in
// its first rows, and S = (C^-1)^T C^-1 has the block (1, -1; -1, 2) and 0.25 after it.
double coefficient(int ao, int orbital, bool singular) {
  // An orbital of zeros leaves the coefficient matrix without an inverse, and so without an
  // overlap matrix.
  if (singular && orbital == 4) return 0.0;
  if (orbital == 1) return ao == 1 ? 1.0 : 0.0;
  if (orbital == 2) return ao <= 2 ? 1.0 : 0.0;
  return ao == orbital ? 2.0 : 0.0;
}

// Right-justifies one of the few values the fixtures use; a value other than 0, 1 or 2 comes out
// as -0.5. The width must not be below the text's length, as the unsigned difference would wrap.
std::string field(double v, int width) {
  std::string s =
      v == 0.0 ? "0.000000" : (v == 1.0 ? "1.000000" : (v == 2.0 ? "2.000000" : "-0.500000"));
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// Older versions print no symmetry-label line under the energies.
std::string extractedGamessOutput(bool singular, bool labels = true) {
  std::string s =
      " RUN TITLE\n TOTAL NUMBER OF BASIS FUNCTIONS      =    7\n NUMBER OF ELECTRONS =   4\n"
      " CHARGE OF MOLECULE =   0\n SPIN MULTIPLICITY =   1\n NUMBER OF OCCUPIED ORBITALS (ALPHA)   "
      "       =    2\n"
      " ...\n          EIGENVECTORS\n          ------------\n";
  // Orbitals are printed five to a block, so seven make one block of 1 to 5 and a short one of 6
  // and 7. This covers both the step to a next block and a block that is not full.
  for (int first = 1; first <= 7; first += 5) {
    const int last = std::min(7, first + 4);
    s += "\n                      " + std::to_string(first) + "\n   ";
    for (int k = first; k <= last; ++k) s += "  -" + std::to_string(k) + ".0000";
    // Without labels the energies are followed directly by the coefficient rows, so a reader that
    // skips a fixed line here would lose the row of AO 1.
    s += labels ? "\n                     A\n" : "\n";
    for (int ao = 1; ao <= 7; ++ao) {
      s += "    " + std::to_string(ao) + "  O  1  S   ";
      for (int k = first; k <= last; ++k) s += field(coefficient(ao, k, singular), 11);
      s += "\n";
    }
  }
  return s + "\n ...... END OF RHF CALCULATION ......\n";
}

// The same orbitals in Gaussian's layout: the label line comes before the energies, which follow
// "Eigenvalues --", and the coefficients are 10 columns wide instead of 11.
std::string gaussianLog() {
  std::string s =
      "     7 basis functions,    21 primitive gaussians,     7 cartesian basis functions\n"
      "     2 alpha electrons        2 beta electrons\n Molecular Orbital Coefficients:\n";
  for (int first = 1; first <= 7; first += 5) {
    const int last = std::min(7, first + 4);
    s += "                           " + std::to_string(first) +
         "\n                          (A1)--O\n";
    s += "     Eigenvalues --  ";
    for (int k = first; k <= last; ++k) s += "  -" + std::to_string(k) + ".0000";
    s += "\n";
    for (int ao = 1; ao <= 7; ++ao) {
      s += "   " + std::to_string(ao) + " 1   O  1S          ";
      for (int k = first; k <= last; ++k) s += field(coefficient(ao, k, false), 10);
      s += "\n";
    }
  }
  return s;
}

std::string punchFile() {
  std::string s = " $VEC (5D15.8)\n";
  for (int k = 1; k <= 7; ++k) {
    // The energy is written as a fraction with a D exponent: orbital 7 gives -0.70000000D+01,
    // which is -7.
    s += "    " + std::to_string(k) + " Alpha MO OE=-0." + std::to_string(k) + "0000000D+01\n";
    for (int ao = 1; ao <= 7; ++ao) {
      const double c = coefficient(ao, k, false);
      // Each text is exactly 15 characters wide, as the header's 5D15.8 demands, since
      // neighbouring fields have no separator to rely on.
      s += c == 0.0 ? " 0.00000000D+00" : (c == 1.0 ? " 0.10000000D+01" : " 0.20000000D+01");
      // Each orbital starts on a new line, so its seven coefficients fill one line of five and one
      // of two.
      if (ao % 5 == 0 || ao == 7) s += "\n";
    }
  }
  return s;
}

// Adds to the tool folder a way to read a result file back through the same reader the analysis
// uses.
class ExtractorsTest : public grid::testing::ToolFolder {
 protected:
  std::vector<double> values(const char* name, std::size_t count) const {
    grid::InputUnit in(1, m_dir / name, true);
    return readMatrixFile(in, count);
  }
};

TEST_F(ExtractorsTest, ExtractOrbitalsDensityAndOverlap) {
  write("a_gamess_output_with_a_long_name.out", extractedGamessOutput(false));
  write("unlabelled.out", extractedGamessOutput(false, false));
  write("a.log", gaussianLog());
  // This log holds only the counts; kalvestro takes the orbitals from fort.7.
  write("k.log", " junk\n Raffenetti 2 integral format.\n skipped\n     7\n     2\n");
  write("fort.7", punchFile());
  struct Case {
    const char* program;
    const char* answer;
    const char* capture;
  } cases[] = {
      {"elkotar", "a_gamess_output_with_a_long_name.out\n",
       " GAMESS Log File Name ?\n NDET =           7 ;   NOCC =           2\n"},
      {"elkotar", "unlabelled.out\n",
       " GAMESS Log File Name ?\n NDET =           7 ;   NOCC =           2\n"},
      {"hestrani", "a.log\n",
       " Gaussian Log File Name ?\n NDET =           7 ;   NOCC =           2\n"},
      {"kalvestro", "k.log\n", " Gaussian Log File Name ?\n NDET = 7;   NOCC = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const auto r = run(c.program, c.answer);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.capture);
    // The 49 values are stored orbital by orbital: AO 2 of orbital 3 is at 1 + 7 * 2 = 15.
    const std::vector<double> lca = values("pio.lca", 49);
    for (int k = 1; k <= 7; ++k)
      for (int ao = 1; ao <= 7; ++ao)
        EXPECT_EQ(lca[(ao - 1) + 7 * (k - 1)], coefficient(ao, k, false));
    const std::vector<double> egn = values("pio.egn", 7);
    EXPECT_EQ(egn[6], -7.0);
    // Pins the text layout as well as the value: ten decimals, with the first energy ending in
    // column 16.
    EXPECT_EQ(read("pio.egn").substr(0, 18), "   -1.0000000000  ");
    // A symmetric matrix is stored as its lower triangle by rows, 7 * 8 / 2 = 28 values. With two
    // electrons in each of orbitals 1 and 2, element (1, 1) is 2 * (1 + 1) = 4, while (2, 1) and
    // (2, 2) get 2 from orbital 2 alone.
    const std::vector<double> den = values("pio.den", 28);
    EXPECT_EQ(std::vector<double>(den.begin(), den.begin() + 4), (std::vector<double>{4, 2, 2, 0}));
    const std::vector<double> ovl = values("pio.ovl", 28);
    EXPECT_EQ(std::vector<double>(ovl.begin(), ovl.begin() + 6),
              (std::vector<double>{1, -1, 2, 0, 0, 0.25}));
    // The last value is element (7, 7): a coefficient of 2 gives 1 / (2 * 2).
    EXPECT_EQ(ovl[27], 0.25);
  }
}

TEST_F(ExtractorsTest, SingularOrbitalsAndMissingOrbitalsDoNotEndAsSuccess) {
  write("s.out", extractedGamessOutput(true));
  // A stale overlap must not pass for this run's once the inversion has failed. The density needs
  // only the coefficients, so it is written all the same.
  write("pio.ovl", "overlap of an earlier run");
  const auto singular = run("elkotar", "s.out\n");
  EXPECT_EQ(singular.exitCode, 1);
  EXPECT_EQ(singular.err, "STOP : +++ ILL NE ZERO. \n");
  EXPECT_FALSE(exists("pio.ovl"));
  EXPECT_TRUE(exists("pio.den"));

  // The counts are readable here, so the run gets as far as the punch file and stops there for
  // want of orbitals.
  write("k.log", " Raffenetti 2 integral format.\n skipped\n     7\n     2\n");
  write("fort.7", " no orbitals here\n");
  const auto noPunch = run("kalvestro", "k.log\n");
  EXPECT_EQ(noPunch.exitCode, 1);
  EXPECT_EQ(noPunch.err, "STOP 1000 statement executed\n");

  // The prompt is out before the file is opened, and a missing file ends with status 2, apart from
  // the stops' 1.
  const auto missing = run("hestrani", "absent.log\n");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, " Gaussian Log File Name ?\n");
  EXPECT_NE(missing.err.find("absent.log: file not found"), std::string::npos) << missing.err;
}

// A basis whose matrices would not fit the memory, or whose inversion would take hours, is
// refused once its counts are read: status 1, the file, the counts, the size and the limit
// named, the capture left without its counts and an earlier run's matrices as they were.
TEST_F(ExtractorsTest, BasesPastTheBudgetAreRefusedBeforeAnyMatrix) {
  // The record named is that of the occupied count, the second of the two counts read. The memory
  // figures are 28 bytes per matrix element: 28 * 99999 * 99999 = 279994400028. At 9000 functions
  // that is about 2.3 GB, and the roughly 1.5 * 9000^3 arithmetic steps are what is refused.
  const struct {
    const char* program;
    const char* file;
    const char* text;
    const char* says;
  } cases[] = {
      // The most GAMESS's five columns hold: memory first.
      {"elkotar", "big.out",
       " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS =99999\n\n\n\n"
       " NUMBER OF OCCUPIED ORBITALS (ALPHA)          =    5\n",
       "file big.out, record 5: 99999 basis functions: 279994400028 bytes of memory"},
      // Within the memory, past the arithmetic.
      {"hestrani", "big.log", " 9000 basis functions,  9000 primitive gaussians,\n     5 alpha\n",
       "file big.log, record 2: 9000 basis functions: 1093702500000 arithmetic steps"},
      {"kalvestro", "big.log", " Raffenetti 2 integral format.\n skipped\n999999\n     5\n",
       "file big.log, record 4: 999999 basis functions: 27999944000028 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    write(c.file, c.text);
    write("pio.lca", "an earlier run's");
    const auto r = run(c.program, std::string(c.file) + "\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.find("NDET"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Only the wording before the limit is checked, so the limit itself may change without
    // touching this test.
    EXPECT_NE(r.err.find("more than the "), std::string::npos) << r.err;
    EXPECT_EQ(read("pio.lca"), "an earlier run's");
  }
}

TEST(MatinvTest, InvertsWithPivotingAndReportsTheDeterminant) {
  // Needs a row exchange at the first step.
  std::vector<double> a = {0, 2, 1, 1, 1, 0, 3, 0, 1};  // columns (0, 2, 1), (1, 1, 0), (3, 0, 1)
  // matinv puts the inverse in place of its input, so the product below needs this copy.
  const std::vector<double> original = a;
  double det = 0;
  int ill = -1;
  matinv(a.data(), 3, 3, 1e-20, det, ill);
  ASSERT_EQ(ill, 0);
  // By the first row (0, 1, 3): -1 * (2 * 1 - 0 * 1) + 3 * (2 * 0 - 1 * 1) = -5. The sign also
  // shows that the row exchange was counted.
  EXPECT_NEAR(det, -5.0, 1e-12);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += original[i + 3 * k] * a[k + 3 * j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
  // The first column (1, 2) still yields a pivot but the second is all zeros, and the status comes
  // back as 2 instead of 0.
  std::vector<double> zeroColumn = {1, 2, 0, 0};
  matinv(zeroColumn.data(), 2, 2, 1e-20, det, ill);
  EXPECT_EQ(ill, 2);
}

}  // namespace
}  // namespace orbital
