#include "analysis/orbitals/vib_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/orbitals/tests/water_modes.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/zmatrix.h"

namespace orbitals {
namespace {

class VibSpectrumTest : public ::testing::Test {
 protected:
  void SetUp() override { model::ResetStore(); }
  void TearDown() override { model::setUserDecimalSeparator('.'); }
  static void water() { testing::fillWaterModes(false, false); }
};

TEST_F(VibSpectrumTest, LorentzianHasItsHalfHeightAtHalfTheWidth) {
  model::MoleculeStore& s = model::Store();
  model::EnsureVibrationCapacity(2);
  s.VibFreq[1] = 1000;
  s.VibIR[1] = 40;
  VibCurve y = lorentzCurve(s.VibFreq, s.VibIR, 1, 1.0, 20, 0, 1000);
  EXPECT_FLOAT_EQ(y[1000], 40);
  EXPECT_FLOAT_EQ(y[990], 20);
  EXPECT_FLOAT_EQ(static_cast<float>(vibGridPoint(0, 1000, 990)), 990);
  // The scale factor moves the line: at s = 0.5 the peak sits at 500.
  y = lorentzCurve(s.VibFreq, s.VibIR, 1, 0.5, 20, 0, 1000);
  EXPECT_FLOAT_EQ(y[500], 40);
  // Two modes add up.
  s.VibFreq[2] = 1000;
  s.VibIR[2] = 10;
  EXPECT_FLOAT_EQ(lorentzCurve(s.VibFreq, s.VibIR, 2, 1.0, 20, 0, 1000)[1000], 50);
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
    model::setUserDecimalSeparator(c.separator);
    std::string token;
    EXPECT_DOUBLE_EQ(scaleFactorOf(c.text, &token), c.factor);
    EXPECT_EQ(token, c.token);
  }
  EXPECT_THROW(scaleFactorOf("HF/3-21G"), model::ConvertError);
}

TEST_F(VibSpectrumTest, DefaultScaleTableIsWrittenAndReadBack) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "xj_irscale.ref";
  std::filesystem::remove(path);
  EXPECT_TRUE(readIrScaleTable(path.string()).empty());
  writeDefaultIrScaleTable(path.string());
  const std::vector<std::string> items = readIrScaleTable(path.string());
  ASSERT_EQ(items.size(), 23u);
  EXPECT_EQ(items.front(), "0.9");
  EXPECT_EQ(items[3], "0.974  PM3");
  EXPECT_EQ(items.back(), "0.961  B3LYP/LANL2DZ");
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
    VibAxes a;
    a.width = 420;
    a.height = 230;
    a.reversedX = c.reversedX;
    a.transmission = c.transmission;
    EXPECT_EQ(a.ipx(c.x), c.px);
    EXPECT_EQ(a.ipy(c.side, c.v), c.py);
  }
}

TEST_F(VibSpectrumTest, ModeTextsInEachUnit) {
  const double raman = 12.5;
  EXPECT_EQ(vibModeLine(1612.9, 70.1234, nullptr), " 1613  70.123");
  EXPECT_EQ(vibModeLine(3700, 2.5, &raman), " 3700   2.500  12.500");
  model::setUserDecimalSeparator(',');
  EXPECT_EQ(vibModeLine(3700, 2.5, nullptr), " 3700   2.500");
  model::setUserDecimalSeparator('.');
  EXPECT_EQ(vibFrequencyText(1612.9, "1/cm"), "1612.9");
  EXPECT_EQ(vibFrequencyText(1612.9, "eV"), "0.2000");
  EXPECT_EQ(vibFrequencyText(1612.9, "nm"), "6200");
  EXPECT_EQ(vibFrequencyText(0, "nm"), "");
}

TEST_F(VibSpectrumTest, VectorScenesCycleThroughSevenSlots) {
  water();
  std::string scene;
  for (int i = 1; i <= 8; ++i) scene = vibVectorScene(2, 2.0, "");
  EXPECT_EQ(model::Store().VibSceneSlot, 1);
  std::istringstream in(scene);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "@com Normal Mode #2 3700.0(1/cm)");
  std::getline(in, line);
  EXPECT_EQ(line, "@bs 0.15 0.2");
  std::getline(in, line);
  EXPECT_EQ(line, "@size 400 430");
  std::getline(in, line);
  EXPECT_EQ(line, "@position 300 10");
  const std::size_t vectors = scene.find("@vibration vectors\n");
  ASSERT_NE(vectors, std::string::npos);
  EXPECT_EQ(scene.substr(vectors + 19),
            "0.40000 0.20000 0.10000\n0.40000 0.40000 0.10000\n"
            "0.40000 0.60000 0.10000\n");
}

TEST_F(VibSpectrumTest, AnimationHasNineFramesAroundTheReference) {
  water();
  model::StoreCartesianCopy();
  const std::string scene = vibAnimationScene(1, 1.0, "");
  EXPECT_EQ(scene.rfind("@com Normal Mode #1 1612.9(1/cm)\n@round\n@speed 455\n@nopanel\n"
                        "@size 400 430\n@position 300 10\n@start\n@frame\n",
                        0),
            0u);
  std::size_t frames = 0;
  for (std::size_t at = scene.find("@frame"); at != std::string::npos;
       at = scene.find("@frame", at + 1))
    ++frames;
  EXPECT_EQ(frames, 9u);
  EXPECT_EQ(std::count(scene.begin(), scene.end(), '@') - 7 - 9, 9);
  // The first frame is the reference moved by d x vector; the last by -d x vector.
  EXPECT_NE(scene.find("     0.10000     0.10000     0.17000 8"), std::string::npos);
  EXPECT_NE(scene.find("    -0.10000    -0.10000     0.07000 8"), std::string::npos);
  EXPECT_EQ(scene.substr(scene.size() - 5), "@end\n");
  EXPECT_DOUBLE_EQ(model::Store().AtomX[1], -0.1);
}

TEST_F(VibSpectrumTest, CsvListsModesThenTheGrid) {
  water();
  model::MoleculeStore& s = model::Store();
  s.VibRamanCount = 3;
  VibCurve grid{}, ir{}, raman{};
  for (int k = 0; k <= kVibGridLast; ++k) {
    grid[static_cast<std::size_t>(k)] = static_cast<float>(4.2 * k);
    ir[static_cast<std::size_t>(k)] = 0.2f;
    raman[static_cast<std::size_t>(k)] = 0.25f;
  }
  model::setUserDecimalSeparator(',');
  const std::string csv = vibCsvText(0.5, grid, ir, &raman);
  EXPECT_EQ(csv.rfind("1;1612,9;70;10;806,45\r\n2;3700;2,5;20;1850\r\n", 0), 0u);
  EXPECT_NE(csv.find("\r\n1;4,19999980926514;0,200000002980232;0,25;2,09999990463257\r\n"),
            std::string::npos);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3 + 1000);
  model::setUserDecimalSeparator('.');
  EXPECT_EQ(vibCsvText(1, grid, ir, nullptr).rfind("1,1612.9,70,10,1612.9\r\n", 0), 0u);
}

}  // namespace
}  // namespace orbitals
