#include "engines/qm/nmr/nmr_plot.h"

#include <gtest/gtest.h>

#include <vector>

#include "fileio/forms/process_tables.h"
#include "model/number_text.h"

namespace qm::nmr {
namespace {

std::vector<NmrAtom> atomsOf(const std::vector<std::pair<std::string, double>>& list) {
  std::vector<NmrAtom> atoms;
  for (const auto& [symbol, shield] : list)
    atoms.push_back({static_cast<int>(atoms.size()) + 1, symbol, shield});
  return atoms;
}

TEST(NmrPlotTest, StacksSticksWithinTheTolerance) {
  NmrPlotState p;
  (void)xshield2c(p, atomsOf({{"H", 31.0}, {"H", 31.02}, {"H", 31.04}, {"H", 25.0}, {"H", 25.01}}),
                  "All", "");
  stackSticks(p, 0.05);
  EXPECT_EQ(p.NmrStackTop, (std::vector<double>{1, 2, 3, 1, 2}));
  EXPECT_EQ(p.NmrStackBase, (std::vector<double>{0, 1, 2, 0, 1}));
  EXPECT_EQ(p.DegMax, 3);
}

TEST(NmrPlotTest, AxisRangeFollowsTheSticks) {
  const struct {
    const char* label;
    std::vector<std::pair<std::string, double>> atoms;
    std::string element, reference;
    const char* lo;
    const char* hi;
    double major, minor;
    std::vector<double> values;
  } cases[] = {
      {"0 to 200 ppm: step 10 doubled",
       {{"C", 0}, {"C", 200}},
       "All",
       "",
       "-20.0",
       "220.0",
       20,
       5,
       {0, 200}},
      {"single stick: one step each side",
       {{"H", 25.0}},
       "All",
       "",
       "24.9",
       "25.1",
       0.1,
       0.025,
       {25.0}},
      {"shift against 31.822 runs high to low",
       {{"H", 25.0}},
       "All",
       "31.822",
       "6.9",
       "6.7",
       -0.1,
       -0.025,
       {31.822 - 25.0}},
      {"element filter is exact",
       {{"C", 100}, {"H", 30}, {"c", 90}},
       "C",
       "",
       "99.9",
       "100.1",
       0.1,
       0.025,
       {100}},
      {"wide span: step times five",
       {{"C", 0}, {"C", 29}},
       "All",
       "",
       "-5.0",
       "35.0",
       5,
       1,
       {0, 29}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    NmrPlotState p;
    const NmrAxisTexts axis = xshield2c(p, atomsOf(c.atoms), c.element, c.reference);
    EXPECT_EQ(axis.ppmmin, c.lo);
    EXPECT_EQ(axis.ppmmax, c.hi);
    EXPECT_DOUBLE_EQ(p.PpmMajorStep, c.major);
    EXPECT_DOUBLE_EQ(p.PpmMinorStep, c.minor);
    ASSERT_EQ(p.NmrPlotValue.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_NEAR(p.NmrPlotValue[i], c.values[i], 1e-12);
  }
}

TEST(NmrPlotTest, RefusesAReferenceThatIsNoNumber) {
  NmrPlotState p;
  EXPECT_THROW((void)xshield2c(p, atomsOf({{"H", 25}}), "All", "31,8x"), model::ConvertError);
}

TEST(NmrPlotTest, PixelsRoundHalvesToEvenAndPicksNeedOnePixel) {
  NmrPlotState p;
  p.PpmMin = 0;
  p.PpmMax = 100;
  p.DegMin = 0;
  p.DegMax = 2;
  // W - 50 = 100 px for 100 ppm; 2.5 px rounds to 2, 3.5 to 4.
  EXPECT_EQ(ipx(p, 150, 2.5), 32);
  EXPECT_EQ(ipx(p, 150, 3.5), 34);
  EXPECT_EQ(ipy(p, 167, 0), 115);
  EXPECT_EQ(ipy(p, 167, 1), 65);
  p.NmrPlotValue = {50};
  p.NmrPlotAtom = {7};
  p.NmrStackBase = {0};
  p.NmrStackTop = {1};
  p.NmrPlotCount = 1;
  const struct {
    const char* label;
    int x, y, atom;
  } cases[] = {
      {"on the stick", 80, 90, 7},
      {"one pixel beside", 81, 90, 7},
      {"two pixels beside", 82, 90, 0},
      {"above the top unit", 80, 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(pickNmrStick(p, 150, 167, c.x, c.y), c.atom);
  }
}

TEST(NmrPlotTest, TicksRunTowardsTheRightEnd) {
  NmrPlotState p;
  p.PpmMin = 6.9;
  p.PpmMax = 6.7;
  p.PpmMajorStep = -0.1;
  const std::vector<double> ticks = nmrTicks(p, p.PpmMajorStep);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(nmrTickLabel(p, ticks[2]), "6.7");
  p.PpmMin = -20;
  p.PpmMax = 220;
  p.PpmMajorStep = 20;
  EXPECT_EQ(nmrTicks(p, 20).size(), 13u);
  EXPECT_EQ(nmrTickLabel(p, 140), "140");
  EXPECT_TRUE(nmrTicks(p, 0).empty());
}

TEST(NmrPlotTest, CsvUsesTheLocaleSeparator) {
  NmrPlotState p;
  const auto atoms = atomsOf({{"O", 347.5}, {"H", 32.25}});
  (void)xshield2c(p, atoms, "All", "");
  EXPECT_EQ(nmrCsvText(p, atoms), "1,1,O,347.5\r\n2,2,H,32.25\r\n");
  model::setUserDecimalSeparator(',');
  model::ProgramNumberFormat.decimal = ',';
  const std::string comma = nmrCsvText(p, atoms);
  model::setUserDecimalSeparator('.');
  model::ProgramNumberFormat.decimal = '.';
  EXPECT_EQ(comma, "1;1;O;347,5\r\n2;2;H;32,25\r\n");
}

TEST(NmrPlotTest, KeepsAtMostTheStickLimit) {
  std::vector<NmrAtom> atoms(kMaxNmrSticks + 3, NmrAtom{1, "H", 30});
  NmrPlotState p;
  (void)xshield2c(p, atoms, "All", "");
  EXPECT_EQ(p.NmrPlotCount, kMaxNmrSticks);
  EXPECT_TRUE(p.truncated);
  NmrPlotState none;
  (void)xshield2c(none, {}, "All", "");
  stackSticks(none, 0.05);
  EXPECT_EQ(none.DegMax, 1);
}

TEST(NmrPlotTest, ShieldingsTakeTheirAtomsSymbols) {
  fileio::MoleculeData water;
  for (const char* symbol : {"O", "H", "H"}) {
    fileio::MoleculeAtom a;
    a.symbol = symbol;
    water.atoms.push_back(a);
  }
  const std::vector<NmrAtom> atoms = nmrAtoms(water, {366.1, 33.7, 33.7, 12.0});
  ASSERT_EQ(atoms.size(), 4u);
  EXPECT_EQ(atoms[0].atom, 1);
  EXPECT_EQ(atoms[0].symbol, "O");
  EXPECT_DOUBLE_EQ(atoms[0].shield, 366.1);
  EXPECT_EQ(atoms[2].symbol, "H");
  // A shielding past the molecule's atoms belongs to no atom of it.
  EXPECT_EQ(atoms[3].atom, 4);
  EXPECT_EQ(atoms[3].symbol, "");
  EXPECT_EQ(nmrAtoms(water, std::vector<double>(kMaxNmrSticks + 1, 1.0)).size(),
            static_cast<std::size_t>(kMaxNmrSticks));
}

}  // namespace
}  // namespace qm::nmr
