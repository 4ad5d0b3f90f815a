// The BAR result without windows: gmx bar's output read back, the accumulated graph, the
// rounding of the shown value and when an earlier gmxbar.out may be reused.
#include "mdtools/bar_result.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// The end of gmx bar 2022.5's report on five states (numbers changed by hand).
const std::vector<std::string> kReport = {
    "Detailed results in kT (see help for explanation):",
    "",
    " lam_A  lam_B      DG   +/-     s_A   +/-     s_B   +/-   stdev   +/- ",
    "     0      1    2.07  0.04    0.06  0.01    0.06  0.01    0.34  0.01",
    "",
    "Final results in kJ/mol:",
    "",
    "point      0 -      1,   DG  5.13 +/-  0.10",
    "point      1 -      2,   DG -2.50 +/-  0.08",
    "point      2 -      3,   DG -8.93 +/-  0.21",
    "point      3 -      4,   DG -9.00 +/-  0.15",
    "",
    "total      0 -      4,   DG -15.30 +/-  0.31",
    "",
    "WARNING: Some of these results violate the Second Law of Thermodynamics: "};

TEST(BarResultTest, TotalLineGivesValueErrorAndResolution) {
  const TFiniteVal total = readGmxBarTotal(kReport);
  EXPECT_DOUBLE_EQ(total.Ave, -15.3);
  EXPECT_DOUBLE_EQ(total.Err, 0.31);
  EXPECT_DOUBLE_EQ(total.Prec, 0.01);
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    double ave, err, prec;
  };
  const Case cases[] = {
      {"no total line", {"point 0 - 1, DG 1.5 +/- 0.1"}, 0, 0, 1},
      {"the last total wins",
       {"total 0 - 4, DG 1.5 +/- 0.1", "total 0 - 4, DG 2.25 +/- 0.5"},
       2.25,
       0.5,
       0.01},
      {"no digit at the end", {"total 0 - 4, DG 1.5 +/- nan"}, 0, 0, 1},
      {"no number after DG", {"total 0 - 4, DG x +/- 0.2"}, 0, 0.2, 0},
      {"no state number", {"total -, DG 1.5 +/- 0.1"}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TFiniteVal v = readGmxBarTotal(c.lines);
    EXPECT_DOUBLE_EQ(v.Ave, c.ave);
    EXPECT_DOUBLE_EQ(v.Err, c.err);
    EXPECT_DOUBLE_EQ(v.Prec, c.prec);
  }
}

TEST(BarResultTest, PointsAccumulateFromStateZero) {
  const std::vector<double> values = cumulativeFreeEnergy(kReport);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_DOUBLE_EQ(values[0], 0);
  EXPECT_DOUBLE_EQ(values[1], 5.13);
  EXPECT_NEAR(values[4], -15.3, 1e-12);
  const std::vector<std::string> lines = cumulativeGraphLines({0, 5.13, 2.63});
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[3], R"(@ yaxis label "\+\+\+\x D\f{} G / kJ/mol\n\n  ")");
  EXPECT_EQ(lines[7], "@ s0");
  EXPECT_EQ(lines[10], "2 2.63");
}

TEST(BarResultTest, ShownValuesKeepTheSignificantDigits) {
  struct Case {
    const char* label;
    double ave, err, factor;
    const char* value;
    const char* error;
  };
  const Case cases[] = {
      {"ER kcal/mol", -4.55, 0.123, 1, "-4.55", "0.12"},
      {"ER kJ/mol", -4.55, 0.123, 4.18410041841, "-19", "1"},
      {"BAR kJ/mol", -15.3, 0.31, 1, "-15.3", "0.3"},
      {"BAR kcal/mol", -15.3, 0.31, 0.239, "-3.66", "0.07"},
      {"nothing read", 0, 0, 0.239, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ShownValue shown = shownValue(c.ave, c.ave, c.err, c.factor);
    EXPECT_EQ(shown.value, c.value);
    EXPECT_EQ(shown.error, c.error);
  }
}

TEST(BarResultTest, EarlierOutputIsReusedUntilADhdlFileIsNewer) {
  std::string pattern = (fs::temp_directory_path() / "qv_barres_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  EXPECT_FALSE(gmxBarOutputCurrent(dir.string(), 2));
  for (const char* name : {"dhdl_0.xvg", "dhdl_1.xvg", "gmxbar.out"}) std::ofstream(dir / name);
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(dir / "dhdl_0.xvg", now - std::chrono::hours(2));
  fs::last_write_time(dir / "dhdl_1.xvg", now - std::chrono::hours(2));
  fs::last_write_time(dir / "gmxbar.out", now - std::chrono::hours(1));
  EXPECT_TRUE(gmxBarOutputCurrent(dir.string(), 2));
  fs::last_write_time(dir / "dhdl_1.xvg", now);
  EXPECT_FALSE(gmxBarOutputCurrent(dir.string(), 2));
  EXPECT_TRUE(gmxBarOutputCurrent(dir.string(), 1));
  fs::remove_all(dir);
}

TEST(BarResultTest, ScriptRunsGmxBarInTheFolder) {
  EXPECT_EQ(gmxBarScriptLines("/w/my\\ run", "_d"),
            (std::vector<std::string>{"#!/bin/sh", "cd /w/my\\ run", "gmx_d bar -h",
                                      "gmx_d bar -f dhdl_*.xvg -o -oi -oh 2>&1 | tee gmxbar.out"}));
}

}  // namespace
}  // namespace mdtools
