/*
 * Checks how the pair energies and charges of an FMO result become chart bars, axis positions, map
 * colours and a choice of visible atoms. The tick set is the common input: it decides which
 * quantities are stacked as bars, which unit is shown and whether a map can be drawn. The expected
 * numbers come from a small result held in memory, so no file or window is needed. Fragments are
 * numbered from 1, and a pair is given as row and then column.
 */
#include "analysis/fmo/fmo_chart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/fmo/tests/fmo_data.h"

namespace fmo {
namespace {

// Builds a tick set indexed by the table's enum value. The empty braces clear every entry first,
// so just the listed tables are on.
FmoTicks only(std::initializer_list<FmoTable> tables) {
  FmoTicks t{};
  for (FmoTable table : tables) t[static_cast<std::size_t>(table)] = true;
  return t;
}

// A bar continues from the end of the earlier bar of the same sign and otherwise starts at zero.
// After Ees = -5, an Eex of 3 runs from 0 to 3, while an Eex of -2 runs from -5 to -7.
TEST(FmoChartTest, ComponentsStackOutwardsFromZero) {
  FmoData d;
  d.resize(2);
  struct Case {
    const char* label;
    float ees, eex;
    double eexBase, eexTop;
  } cases[] = {
      {"opposite signs", -5, 3, 0, 3},
      {"both negative", -5, -2, -5, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    d.at(FmoTable::Ees, 2, 1) = c.ees;
    d.at(FmoTable::Eex, 2, 1) = c.eex;
    const std::vector<FmoBar> bars = fmoBars(d, only({FmoTable::Ees, FmoTable::Eex}), 2, 1, false);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_DOUBLE_EQ(bars[0].base, 0);
    EXPECT_DOUBLE_EQ(bars[0].top, -5);
    EXPECT_EQ(bars[0].fill, (Rgb{0, 106, 135}));
    EXPECT_DOUBLE_EQ(bars[1].base, c.eexBase);
    EXPECT_DOUBLE_EQ(bars[1].top, c.eexTop);
  }
  // Eex alone starts at 0; Ect+mix after a negative Eex piles below it.
  d.at(FmoTable::Eex, 2, 1) = -2;
  d.at(FmoTable::Ectmix, 2, 1) = -1;
  std::vector<FmoBar> bars = fmoBars(d, only({FmoTable::Eex, FmoTable::Ectmix}), 2, 1, false);
  EXPECT_DOUBLE_EQ(bars[0].base, 0);
  EXPECT_DOUBLE_EQ(bars[1].base, -2);
  EXPECT_DOUBLE_EQ(bars[1].top, -3);
}

// In the test data the pair (2, 1) is connected and has Etot -1.5 * 3 = -4.5, which appears when
// the last argument is true and is 0 otherwise. The pair (3, 1) is not connected and shows -1.5 *
// 4 = -6 either way.
TEST(FmoChartTest, ConnectedPairsAreZeroUnlessAsked) {
  const FmoData d = testing::fourFragments();
  EXPECT_DOUBLE_EQ(fmoBars(d, only({FmoTable::Etot}), 2, 1, false)[0].top, 0);
  EXPECT_DOUBLE_EQ(fmoBars(d, only({FmoTable::Etot}), 2, 1, true)[0].top, -4.5);
  EXPECT_DOUBLE_EQ(fmoBars(d, only({FmoTable::Etot}), 3, 1, false)[0].top, -6);
  // Charges are drawn in 10^-3 e.
  EXPECT_NEAR(fmoBars(d, only({FmoTable::Qij}), 3, 1, false)[0].top, 2, 1e-4);
  EXPECT_EQ(fmoUnitText(only({FmoTable::Qij})), "x10^(-3) au");
  EXPECT_EQ(fmoUnitText(only({FmoTable::R})), "Angstrom");
  EXPECT_EQ(fmoUnitText(only({FmoTable::Etot})), "kcal/mol");
  EXPECT_EQ(fmoValueText(FmoTable::Etot, -4.5f), "-4.5");
  EXPECT_EQ(fmoValueText(FmoTable::Qij, 0.002f), "0.002");
}

// Ees, Eex and Ectmix may be ticked together, whereas the other quantities tested stand alone.
// Ticking from one group clears the other.
TEST(FmoChartTest, ExclusionRules) {
  struct Case {
    const char* label;
    std::initializer_list<FmoTable> before;
    FmoTable ticked;
    std::initializer_list<FmoTable> after;
  } cases[] = {
      {"Etot clears all", {FmoTable::Ees, FmoTable::R}, FmoTable::Etot, {FmoTable::Etot}},
      {"components combine",
       {FmoTable::Ees, FmoTable::Etot},
       FmoTable::Eex,
       {FmoTable::Ees, FmoTable::Eex}},
      {"component clears single", {FmoTable::R}, FmoTable::Ectmix, {FmoTable::Ectmix}},
      {"single clears components",
       {FmoTable::Ees, FmoTable::Eex},
       FmoTable::deltaQ,
       {FmoTable::deltaQ}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FmoTicks t = only(c.before);
    tickQuantity(t, c.ticked);
    EXPECT_EQ(t, only(c.after));
  }
  // A map shows a single quantity, so two ticked components give no table.
  EXPECT_EQ(mapQuantity(only({FmoTable::Ees, FmoTable::Eex})), std::nullopt);
  EXPECT_EQ(mapQuantity(only({FmoTable::Eex})), FmoTable::Eex);
}

TEST(FmoChartTest, ScaleAndTicksFollowTheMagnification) {
  struct Case {
    double h;
    float yscale;
    double label, minor;
  } cases[] = {{1, 100, 50, 10}, {2, 10, 10, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    FmoChartAxes a;
    a.height = 300;
    a.h = c.h;
    EXPECT_FLOAT_EQ(yscale(c.h), c.yscale);
    const FmoTickSteps s = fmoTickSteps(a);
    EXPECT_DOUBLE_EQ(s.label, c.label);
    EXPECT_DOUBLE_EQ(s.minor, c.minor);
  }
  FmoChartAxes a;
  a.height = 300;
  a.w = 8;
  EXPECT_EQ(a.ipx(1), 49);
  // The way back from a pixel may land slightly beside the fragment number, so 0.5 is added before
  // the cast truncates.
  EXPECT_EQ(static_cast<int>(a.xpi(a.ipx(3)) + 0.5), 3);
  EXPECT_EQ(a.ipy(0), 140);
  // Pixel rows grow downwards: the value 10 lies nine pixels above the zero line at 140.
  EXPECT_EQ(a.ipy(10), 131);
}

TEST(FmoChartTest, MapLevelsAndBands) {
  const FmoData d = testing::fourFragments();
  EXPECT_EQ(mapLevels(d, FmoTable::Etot), (std::pair<float, float>{10.5f, -10.5f}));
  EXPECT_EQ(mapLevels(d, FmoTable::R), (std::pair<float, float>{9.5f, 0.0f}));
  // Thirteen bands cover -10 to 10. Zero lies 10 / 1.538 = 6.5 bands up and so falls in band 7,
  // the white middle one. A value on a lower edge belongs to the band above it, as 3 steps give
  // band 4, and values under the range stay in band 1.
  const double zstep = 20.0 / 13;
  EXPECT_EQ(ncol(0, -10, zstep), 7);
  EXPECT_EQ(mapColours()[7], (Rgb{255, 255, 255}));
  EXPECT_EQ(ncol(-10 + 3 * zstep, -10, zstep), 4);
  EXPECT_EQ(ncol(-10 + 12 * zstep, -10, zstep), 13);
  EXPECT_EQ(ncol(-11, -10, zstep), 1);
  EXPECT_DOUBLE_EQ(scaledLevel(101, 0), 201);
  EXPECT_DOUBLE_EQ(scaledLevel(101, 200), 1);
  EXPECT_DOUBLE_EQ(scaledLevel(7, 100), 7);
  EXPECT_EQ(mapLevelText(FmoTable::Etot, 10.5), "10.5");
  EXPECT_STREQ(mapTitle(FmoTable::Qij), "Q(i->j) (Charge Transfer Amount)");
}

// With both filters on, the atoms of either fragment are shown. An atom with an empty fragment
// name is hidden as soon as one filter is on.
TEST(FmoChartTest, FragmentFilterShowsTheFragmentsAtoms) {
  const std::vector<std::string> fragments = {"GLY1", "GLY1", "ALA2", "WAT3", ""};
  struct Case {
    bool row, column;
    std::vector<std::uint8_t> shown;
  } cases[] = {
      {false, false, {1, 1, 1, 1, 1}},
      {true, false, {1, 1, 0, 0, 0}},
      {false, true, {0, 0, 0, 1, 0}},
      {true, true, {1, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + std::to_string(c.column));
    EXPECT_EQ(FMOFragmentAtomsShown(fragments, "GLY1", "WAT3", c.row, c.column), c.shown);
  }
}

}  // namespace
}  // namespace fmo
