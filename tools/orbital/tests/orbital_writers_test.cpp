/*
 * Runs four command-line writers on small hand-made GAMESS and Gaussian outputs and checks the
 * copies they make with PIOs in place of the old orbitals. The fixture lays down pio.inp and the
 * coefficient files; a test adds the composite's output, answers with its name and an ISPC, and
 * reads the copies back. The composite has seven orbital places: ISPC decides how many hold PIOs,
 * and the rest are zero.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/grid/tests/tool_folder.h"

namespace orbital {
namespace {

namespace fs = std::filesystem;
using grid::testing::linesOf;

// dunsabel, fosmundi and bresling write copied lines at a fixed width of 80, so expected text is
// filled with blanks to match.
std::string padded(std::string s) {
  s.resize(80, ' ');
  return s;
}

// NA 3, NB 4 (NAB 7, so two blocks of five and two orbitals), NOCCA 1, NOCCB 2. A's PIO j
// has coefficient 0.1 j + 0.01 i on A's function i, B's 0.5 j + 0.01 i; a third PIO of A
// exists only for ISPC 0.
class OrbitalWritersTest : public grid::testing::ToolFolder {
 protected:
  void SetUp() override {
    ToolFolder::SetUp();
    write("pio.inp",
          "PIO Analysis with FV-PIO\n  0   0   0   1\n  3  4\n  1  2\n 1 1 2\n 1 1 1 1\n\n");
    std::string a, b;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i)
        a.append(" 0.").append(std::to_string(j)).append(std::to_string(i)).append("\n");
    // The function number lands in the third decimal: PIO 1 on B's function 1 is 0.511, PIO 3 on
    // function 4 is 1.514. No two coefficients are equal, so a swapped row or column shows.
    const char* tenths[] = {"0.51", "1.01", "1.51"};
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 4; ++i)
        b.append(" ").append(tenths[j - 1]).append(std::to_string(i)).append("\n");
    write("pio.fraga", a);
    write("pio.fragb", b);
  }
};

TEST_F(OrbitalWritersTest, GamessLogGetsPioSectionsBetweenHeadAndTail) {
  write("ab.out",
        " GAMESS head\n          EIGENVECTORS\n          ------------\n old orbitals 1\n old "
        "orbitals 2\n"
        " ...... END OF RHF CALCULATION ......\n tail line\n");
  // 7 is no valid ISPC, so the program asks again and takes the 0; hence the prompt appears twice.
  const auto r = run("dunsabel", "ab.out\n7\n0\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, " GAMESS Log File Name of AB ?\n ISPC = ?\n ISPC = ?\n");
  const std::vector<std::string> a = linesOf(read("pio.out-a"));
  // Three head lines, two blocks and two tail lines make 27. A block is a blank line, numbers,
  // eigenvalues, labels and seven rows, so the second starts at index 3 + 11 = 14 and its numbers
  // are at 15.
  ASSERT_EQ(a.size(), 3u + 2 * (1 + 1 + 1 + 1 + 7) + 2);
  EXPECT_EQ(a[0], padded(" GAMESS head"));
  EXPECT_EQ(a[2], padded("          ------------"));
  EXPECT_EQ(a[3], "");
  EXPECT_EQ(a[4], "                      1          2          3          4          5");
  EXPECT_EQ(a[5], "                    1.0000     2.0000     3.0000     4.0000     5.0000");
  EXPECT_EQ(a[6], "                     A          A          A          A          A     ");
  EXPECT_EQ(a[7], "     1            0.110000   0.210000   0.310000   0.000000   0.000000");
  EXPECT_EQ(a[10], "     4            0.000000   0.000000   0.000000   0.000000   0.000000");
  EXPECT_EQ(a[15], "                      6          7");
  EXPECT_EQ(a[a.size() - 2], padded(" ...... END OF RHF CALCULATION ......"));
  const std::vector<std::string> b = linesOf(read("pio.out-b"));
  // A's three functions come first in the composite, so B's PIOs are zero there and begin at row
  // 4.
  EXPECT_EQ(b[7], "     1            0.000000   0.000000   0.000000   0.000000   0.000000");
  EXPECT_EQ(b[10], "     4            0.511000   1.011000   1.511000   0.000000   0.000000");
  const std::vector<std::string> both = linesOf(read("pio.out-ab"));
  EXPECT_EQ(both[7], a[7]);
  EXPECT_EQ(both[10], b[10]);
}

TEST_F(OrbitalWritersTest, PunchAndCheckpointSections) {
  // A name of more than 20 characters is opened whole, not cut to another file's name.
  write("composite_of_a_and_b.pun", " $DATA\n $VEC\n 1  1 0.1E+01\n $END\n after\n");
  ASSERT_EQ(run("fosmundi", "composite_of_a_and_b.pun\n1\n").exitCode, 0);
  EXPECT_FALSE(exists("composite_of_a_and_b"));
  const std::vector<std::string> a = linesOf(read("pio-a.pun"));
  // ISPC 1 pairs occupied with occupied orbitals, min(1, 2) = 1, so only the first orbital is
  // non-zero. Seven coefficients, five to a line, take two lines, which puts $END at index 2 + 14
  // = 16.
  ASSERT_EQ(a.size(), 2u + 7 * 2 + 2);
  EXPECT_EQ(a[2],
            " 1  1 0.11000000E+00 0.12000000E+00 0.13000000E+00 0.00000000E+00 0.00000000E+00");
  EXPECT_EQ(a[3], " 1  2 0.00000000E+00 0.00000000E+00");
  EXPECT_EQ(a[4],
            " 2  1 0.00000000E+00 0.00000000E+00 0.00000000E+00 0.00000000E+00 0.00000000E+00");
  EXPECT_EQ(a[16], padded(" $END"));

  write("ab.fch",
        "Title\nAlpha Orbital Energies   R   N=  7\n -0.5\n Alpha MO coefficients   R   N=  49\n"
        " old\nSCF Density   R   N=  28\n 1.0\n");
  ASSERT_EQ(run("bresling", "ab.fch\n2\n").exitCode, 0);
  const std::vector<std::string> f = linesOf(read("pio-b.fch"));
  EXPECT_EQ(f[2],
            "  0.10000000E+01  0.20000000E+01  0.30000000E+01  0.40000000E+01  0.50000000E+01");
  EXPECT_EQ(f[4], padded(" Alpha MO coefficients   R   N=  49"));
  // ISPC 2 pairs A's one occupied orbital with B's two unoccupied ones: one PIO.
  EXPECT_EQ(f[5],
            "  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.51100000E+00  0.51200000E+00");
  // The 49 coefficients run on from orbital to orbital, five to a line, and so take ten lines.
  EXPECT_EQ(f.size(), 5u + 10 + 2);
  EXPECT_EQ(f.back(), padded(" 1.0"));
}

TEST_F(OrbitalWritersTest, GaussianLogAndFailures) {
  write("ab.log",
        " Gaussian head   \n     Molecular Orbital Coefficients:\n old\n     Density Matrix:\n d1\n"
        " Normal termination of Gaussian\n not copied\n");
  ASSERT_EQ(run("cavomir", "ab.log\n3\n").exitCode, 0);
  const std::vector<std::string> ab = linesOf(read("pio.log-ab"));
  EXPECT_EQ(ab[0], " Gaussian head");
  EXPECT_EQ(ab[1], "     Molecular Orbital Coefficients");
  EXPECT_EQ(ab[2], "                           1         2         3         4         5");
  EXPECT_EQ(ab[3], "                           O         O         O         O         O");
  EXPECT_EQ(ab[4], "     EIGENVALUES --      1.0000    2.0000    3.0000    4.0000    5.0000");
  EXPECT_EQ(ab[5], "                   1    0.11000   0.21000   0.00000   0.00000   0.00000");
  EXPECT_EQ(ab.back(), " Normal termination of Gaussian");

  const auto missing = run("cavomir", "absent.log\n0\n");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_FALSE(exists("absent.log"));
  // 9 is no valid ISPC and no further answer follows, so the run must fail, not wait.
  const auto noAnswer = run("cavomir", "ab.log\n9\n");
  EXPECT_EQ(noAnswer.exitCode, 2);
  // The orbital heading is present but no later line marks where the old orbitals end, so the run
  // must fail.
  write("ab.log", " Gaussian head\n     Molecular Orbital Coefficients:\n");
  EXPECT_EQ(run("cavomir", "ab.log\n0\n").exitCode, 2);
}

}  // namespace
}  // namespace orbital
