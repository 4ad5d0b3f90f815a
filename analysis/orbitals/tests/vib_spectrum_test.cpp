/*
 * Checks the vibration spectrum code from numbers to finished text. Frequencies and intensities
 * become a Lorentzian curve on a fixed grid, axis maps turn values into pixels, and modes become
 * list lines, CSV rows and viewer scenes. The scene tests share one small water molecule whose
 * shown and equilibrium positions differ on purpose. Several tests switch the user's decimal
 * separator, which is shared state, so the fixture puts it back after each of them.
 */
#include "analysis/orbitals/vib_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "fileio/forms/process_tables.h"
#include "model/number_text.h"
#include "model/store_array.h"

namespace orbitals {
namespace {

class VibSpectrumTest : public ::testing::Test {
 protected:
  // Runs even when a test stops at a fatal assertion, so a decimal comma set there cannot leak
  // into the next test.
  void TearDown() override { model::setUserDecimalSeparator('.'); }
};

TEST_F(VibSpectrumTest, LorentzianHasItsHalfHeightAtHalfTheWidth) {
  // The curve reads modes from index 1, so three elements hold two modes and element 0 stays
  // unused.
  model::StoreArray<double> freq, intensity;
  freq.resize(3);
  intensity.resize(3);
  freq[1] = 1000;
  intensity[1] = 40;
  VibCurve y = lorentzCurve(freq, intensity, 1, 1.0, 20, 0, 1000);
  EXPECT_FLOAT_EQ(y[1000], 40);
  // Here d is -10 and half the width is 10, so the height is 40 / (1 + 100/100) = 20. The range 0
  // to 1000 makes the grid index equal to the wavenumber.
  EXPECT_FLOAT_EQ(y[990], 20);
  EXPECT_FLOAT_EQ(static_cast<float>(vibGridPoint(0, 1000, 990)), 990);
  // The scale factor moves the line: at s = 0.5 the peak sits at 500.
  y = lorentzCurve(freq, intensity, 1, 0.5, 20, 0, 1000);
  EXPECT_FLOAT_EQ(y[500], 40);
  // Two modes add up.
  freq[2] = 1000;
  intensity[2] = 10;
  EXPECT_FLOAT_EQ(lorentzCurve(freq, intensity, 2, 1.0, 20, 0, 1000)[1000], 50);
  // Modes past the arrays count as absent.
  EXPECT_FLOAT_EQ(lorentzCurve(freq, intensity, 5, 1.0, 20, 0, 1000)[1000], 50);
}

TEST_F(VibSpectrumTest, ScaleFactorIsTheFirstTokenReadWithADot) {
  struct Case {
    const char* label;
    const char* text;
    char separator;
    double factor;
    const char* token;
  } cases[] = {
      {"table item", "0.961  B3LYP/6-31G**", '.', 0.961, "0.961"},
      {"decimal-comma locale", "0.961  B3LYP/6-31G**", ',', 0.961, "0.961"},
      {"empty", "", '.', 1.0, "1.0"},
      {"plain", "1.000", '.', 1.0, "1.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The table is written with a dot, so the factor must read the same when the user's separator
    // is a comma.
    model::setUserDecimalSeparator(c.separator);
    std::string token;
    EXPECT_DOUBLE_EQ(scaleFactorOf(c.text, &token), c.factor);
    EXPECT_EQ(token, c.token);
  }
  // Only a text without a first word falls back to 1.0; a first word that is no number throws.
  EXPECT_THROW(scaleFactorOf("HF/3-21G"), model::ConvertError);
}

TEST_F(VibSpectrumTest, DefaultScaleTableIsWrittenAndReadBack) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "xj_irscale.ref";
  // The name is fixed within the temporary folder, so a file left by an earlier run would break
  // the check that a missing table reads as empty.
  std::filesystem::remove(path);
  EXPECT_TRUE(readIrScaleTable(path.string()).empty());
  writeDefaultIrScaleTable(path.string());
  const std::vector<std::string> items = readIrScaleTable(path.string());
  ASSERT_EQ(items.size(), 23u);
  EXPECT_EQ(items.front(), "0.9");
  EXPECT_EQ(items[3], "0.974  PM3");
  EXPECT_EQ(items.back(), "0.961  B3LYP/LANL2DZ");
  // The file has CR LF line ends, and equality holds because reading trims them off.
  EXPECT_EQ(items, defaultIrScaleLines());
  for (const std::string& item : items) EXPECT_NO_THROW(scaleFactorOf(item)) << item;
  std::filesystem::remove(path);
}

TEST_F(VibSpectrumTest, CoordinateMapsFollowTheCheckBoxes) {
  struct Case {
    const char* label;
    bool reversedX, transmission;
    double x;
    int px;
    int side;
    double v;
    int py;
  } cases[] = {
      // W 420, H 230: x spans 10 .. 410, frame lines at t and H - b.
      {"X-Rev. left end", true, true, 0, 410, 1, 0, 20},
      {"X-Rev. right end", true, true, 4200, 10, 1, 1, 220},
      {"plain axis", false, true, 2100, 210, -1, 0, 220},
      {"Rev. off margins", false, false, 4200, 410, 1, 0, 10},
      {"Rev. off bottom", false, false, 0, 10, -1, 1, 10},
      {"half rounds to even", false, false, 10.5, 11, 1, 0.5, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The x range keeps its defaults, which the expected pixels take as 0 to 4200: x = 2100 gives
    // 10 + 400 * 2100 / 4200 = 210.
    VibAxes a;
    a.width = 420;
    a.height = 230;
    a.reversedX = c.reversedX;
    a.transmission = c.transmission;
    EXPECT_EQ(a.ipx(c.x), c.px);
    // Side 1 measures down from the top line and -1 up from the bottom one. With transmission the
    // lines lie at 20 and 220, without it at 10 and 210.
    EXPECT_EQ(a.ipy(c.side, c.v), c.py);
  }
}

TEST_F(VibSpectrumTest, ModeTextsInEachUnit) {
  const double raman = 12.5;
  EXPECT_EQ(vibModeLine(1612.9, 70.1234, nullptr), " 1613  70.123");
  EXPECT_EQ(vibModeLine(3700, 2.5, &raman), " 3700   2.500  12.500");
  model::setUserDecimalSeparator(',');
  // The mode list keeps its point under a decimal comma, unlike the CSV text.
  EXPECT_EQ(vibModeLine(3700, 2.5, nullptr), " 3700   2.500");
  model::setUserDecimalSeparator('.');
  EXPECT_EQ(vibFrequencyText(1612.9, "1/cm"), "1612.9");
  EXPECT_EQ(vibFrequencyText(1612.9, "eV"), "0.2000");
  // 10000000 / 1612.9 is about 6200.01, shown without decimals.
  EXPECT_EQ(vibFrequencyText(1612.9, "nm"), "6200");
  EXPECT_EQ(vibFrequencyText(0, "nm"), "");
}

// Water as the scene files take it, built here: mode m moves atom i by (m, i, 0.5) / 10.
VibSceneMolecule sceneWater() {
  VibSceneMolecule m;
  m.atoms = {{0, 0, 0.12, 8}, {0, 0.76, -0.47, 1}, {0, -0.76, -0.47, 1}};
  // The swing starts from the equilibrium, not from where the atoms are shown.
  m.equilibrium = {{0, 0, 0.12}, {0, 0.76, -0.47}, {0, -0.76, -0.47}};
  // Moving only the shown atom makes it visible in the output which of the two position sets a
  // scene was built from.
  m.atoms[0].x = 5;
  // The viewer refuses a frame whose bond names a missing atom: such bonds are left out.
  m.bonds = {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {0, 2, 1}};
  return m;
}

VibSceneMode sceneWaterMode(int number, double frequency) {
  VibSceneMode mode{number, frequency, {}};
  // The third atom has no vector: it stays where it is.
  for (int i = 1; i <= 2; ++i) mode.displacement.push_back({number / 10.0, i / 10.0, 0.05});
  return mode;
}

TEST_F(VibSpectrumTest, ViewerSlotsCycleThroughSeven) {
  int slot = 0;
  std::vector<int> slots;
  // Each result is fed back in; starting from 0 gives slot 1, and the eighth call wraps from 7 to
  // 1.
  for (int i = 1; i <= 8; ++i) slots.push_back(slot = nextVibSceneSlot(slot));
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
  EXPECT_EQ(vibPositionLine(1), "@position 300 10");
  EXPECT_EQ(vibPositionLine(7), "@position 300 610");
}

TEST_F(VibSpectrumTest, VectorSceneDrawsTheModeFromTheShownAtoms) {
  // With d = 2, atom 1 of mode 2 gets 2 * (0.2, 0.1, 0.05) = (0.4, 0.2, 0.1). The atom without a
  // vector still needs its line of zeros, and two of the four bonds remain.
  const std::string scene = vibVectorScene(sceneWater(), sceneWaterMode(2, 3700), 2.0, 3, "w.out");
  EXPECT_EQ(scene,
            "@com Normal Mode #2 3700.0(1/cm)\n@bs 0.15 0.2\n@size 400 430\n@position 300 210\n"
            "\"w.out\"\n3\n     5.00000     0.00000     0.12000 8\n"
            "     0.00000     0.76000    -0.47000 1\n     0.00000    -0.76000    -0.47000 1\n"
            "2\n1 2 1\n1 3 1\n@vibration vectors\n"
            "0.40000 0.20000 0.10000\n0.40000 0.40000 0.10000\n0.00000 0.00000 0.00000\n");
}

TEST_F(VibSpectrumTest, AnimationHasNineFramesAroundTheEquilibrium) {
  const std::string scene = vibAnimationScene(sceneWater(), sceneWaterMode(1, 1612.9), 1.0, 1, "");
  // Finding the text at position 0 makes this a prefix check. The empty title comes out as a
  // default name in the frame.
  EXPECT_EQ(scene.rfind("@com Normal Mode #1 1612.9(1/cm)\n@round\n@speed 455\n@nopanel\n"
                        "@size 400 430\n@position 300 10\n@start\n@frame\n\"quorvalen\"\n3\n",
                        0),
            0u);
  std::size_t frames = 0;
  for (std::size_t at = scene.find("@frame"); at != std::string::npos;
       at = scene.find("@frame", at + 1))
    ++frames;
  EXPECT_EQ(frames, 9u);
  // The header holds seven @ lines and the frames open with nine more, so the nine left over must
  // be the @end lines.
  EXPECT_EQ(std::count(scene.begin(), scene.end(), '@') - 7 - 9, 9);
  // The first frame is the equilibrium moved by d x vector; the middle one the equilibrium
  // itself (the shown x of 5 is not used); the last moved by -d x vector.
  EXPECT_NE(scene.find("     0.10000     0.10000     0.17000 8"), std::string::npos);
  EXPECT_NE(scene.find("@frame\n\"quorvalen\"\n3\n     0.00000     0.00000     0.12000 8"),
            std::string::npos);
  EXPECT_NE(scene.find("    -0.10000    -0.10000     0.07000 8"), std::string::npos);
  EXPECT_EQ(scene.find("     5.00000"), std::string::npos);
  EXPECT_EQ(scene.substr(scene.size() - 5), "@end\n");
}

TEST_F(VibSpectrumTest, CsvListsModesThenTheGrid) {
  const std::vector<VibModeRow> modes = {{1612.9, {70, 10}}, {3700, {2.5, 20}}, {3800, {20, 30}}};
  VibCurve grid{}, ir{}, raman{};
  for (int k = 0; k <= kVibGridLast; ++k) {
    // The values are stored as float, so 4.2 widens to 4.19999980926514 in the CSV, whereas 0.25
    // is exact in binary and stays short.
    grid[static_cast<std::size_t>(k)] = static_cast<float>(4.2 * k);
    ir[static_cast<std::size_t>(k)] = 0.2f;
    raman[static_cast<std::size_t>(k)] = 0.25f;
  }
  model::setUserDecimalSeparator(',');
  const std::string csv = vibCsvText(modes, 0.5, grid, ir, &raman);
  // The last column is the scaled frequency, 0.5 * 1612.9 = 806.45. The semicolon separates fields
  // because the comma is taken by the decimals.
  EXPECT_EQ(csv.rfind("1;1612,9;70;10;806,45\r\n2;3700;2,5;20;1850\r\n", 0), 0u);
  EXPECT_NE(csv.find("\r\n1;4,19999980926514;0,200000002980232;0,25;2,09999990463257\r\n"),
            std::string::npos);
  // Grid point 0 is not written, so the rows run from 1 to 1000 after the three modes.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3 + 1000);
  model::setUserDecimalSeparator('.');
  const std::vector<VibModeRow> irOnly = {{1612.9, {70}}};
  EXPECT_EQ(vibCsvText(irOnly, 1, grid, ir, nullptr).rfind("1,1612.9,70,1612.9\r\n", 0), 0u);
}

}  // namespace
}  // namespace orbitals
