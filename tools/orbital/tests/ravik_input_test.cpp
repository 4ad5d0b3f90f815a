/*
 * Feeds hand-written matrix files and a pio.inp through input and then space, and checks both the
 * resulting AnalysisState and the text in pio.out. The matrix values are mostly running numbers,
 * so an expected value tells which element landed where. The output unit is local to run, so it is
 * destroyed before a test reads pio.out.
 */
#include "tools/orbital/ravik_input.h"

#include <gtest/gtest.h>

#include "tools/grid/tests/tool_folder.h"

namespace orbital {
namespace {

using grid::testing::linesOf;

// NA 2, NB 3, NOCCA 1, NOCCB 1; A's coefficients 1..4, B's 11..19, energies negative.
class RavikInputTest : public grid::testing::ToolFolder {
 protected:
  void SetUp() override {
    ToolFolder::SetUp();
    std::string triangle;
    // NA + NB = 5 functions need 5 * 6 / 2 = 15 values; the k-th is k, so S(2,1) is 2 and S(5,5)
    // is 15.
    for (int k = 1; k <= 15; ++k) triangle += std::to_string(k) + ".0\n";
    write("pio.ovl", triangle);
    write("pio.den", triangle);
    write("pio.lcaa", "1 2 3 4\n");
    write("pio.egna", "-2 -1\n");
    write("pio.lcab", "11 12 13 14 15 16 17 18 19\n");
    write("pio.egnb", "-3 -2 -1\n");
  }
  AnalysisState run(const std::string& pioInp) {
    write("pio.inp", pioInp);
    grid::InputUnit inp(5, m_dir / "pio.inp", true);
    grid::OutputUnit out(6, m_dir / "pio.out");
    writeBanner(out);
    AnalysisState st = input(inp, m_dir, out);
    space(st);
    return st;
  }
};

TEST_F(RavikInputTest, ReadsInputAndSelectsSpaces) {
  AnalysisState st =
      run("PIO Analysis with FV-PIO\n  0   0   2   0\n  2  3\n  1  1\n 1 2\n 1\n 1 1\n");
  EXPECT_EQ(st.nab, 5);
  EXPECT_EQ(st.nata, 2);
  EXPECT_EQ(st.natb, 1);
  EXPECT_EQ(st.s[1 + 5 * 0], 2.0);  // S(2,1)
  EXPECT_EQ(st.s[0 + 5 * 1], 2.0);  // S(1,2)
  EXPECT_EQ(st.s[4 + 5 * 4], 15.0);
  // ISPC 2: B's unoccupied orbitals 2 and 3 move to the front; CB0 keeps them in place.
  EXPECT_EQ(st.nsa, 1);
  // Three orbitals of B less one occupied leave two; npair equals the smaller of 1 and 2.
  EXPECT_EQ(st.nsb, 2);
  EXPECT_EQ(st.npair, 1);
  // Each orbital has three coefficients: 14 to 16 are B's second, 17 to 19 its third.
  EXPECT_EQ(std::vector<double>(st.cb.begin(), st.cb.begin() + 6),
            (std::vector<double>{14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(st.eb[0], -2.0);
  EXPECT_EQ(st.cb0[0], 11.0);
  const std::vector<std::string> out = linesOf(read("pio.out"));
  ASSERT_EQ(out.size(), 10u + 3 + 1 + 4);
  EXPECT_EQ(out[0], "******************************************************");
  EXPECT_EQ(out[5], "  MO'S TAKES PLACE IN ORBITAL INTERACTIONS  ");
  EXPECT_EQ(out[11], "PIO Analysis with FV-PIO" + std::string(48, ' '));
  EXPECT_EQ(out[13],
            "PIO'S IN OCCUPIED SPACE OF \"A\" AND                   UNOCCUPIED SPACE OF \"B\"" +
                std::string(5, ' '));
  EXPECT_EQ(out[14], "NUMBER OF MO'S");
  EXPECT_EQ(out[15], " A:  2, B:  3");
  // These match the occupied counts, not the selected ones: nsb is 2 while B shows 1.
  EXPECT_EQ(out[17], " A:  1, B:  1");
}

TEST_F(RavikInputTest, PrintsCentresAndRefusesBadInput) {
  run("t\n  0   0   0   1\n  2  3\n  1  1\n 1 2\n 1 1 1\n");
  const std::vector<std::string> out = linesOf(read("pio.out"));
  EXPECT_EQ(out[18], "CENTERS OF AO'S IN \"A\"");
  EXPECT_EQ(out[19], "   1   2");
  EXPECT_EQ(out[22], "LCAO COEFFICIENTS OF CANONICAL MO'S OF \"A\"");
  EXPECT_THROW(run("t\n  0   0   5   1\n  2  3\n  1  1\n 1 2\n 1 1 1\n"), grid::UnitError);
  // SetUp wrote this file and run does not write it again, so it stays missing; the input below is
  // the one accepted at the start.
  std::filesystem::remove(m_dir / "pio.lcab");
  EXPECT_THROW(run("t\n  0   0   0   1\n  2  3\n  1  1\n 1 2\n 1 1 1\n"), grid::UnitError);
}

}  // namespace
}  // namespace orbital
