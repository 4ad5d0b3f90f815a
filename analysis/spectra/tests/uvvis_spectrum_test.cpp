/*
 * Checks the window-free spectrum code with numbers that can be worked out by hand: the broadened
 * curve, the pixel maps with their ticks and labels, the peak list and the CSV text. Each test
 * passes small transition lists or axes straight to the functions. The one state they share is the
 * decimal separator, which the fixture sets back to a point after every test.
 */
#include "analysis/spectra/uvvis_spectrum.h"

#include <gtest/gtest.h>

#include "fileio/forms/process_tables.h"
#include "model/number_text.h"

namespace spectra {
namespace {

class UvvisSpectrumTest : public ::testing::Test {
 protected:
  void TearDown() override { model::setUserDecimalSeparator('.'); }
};

TEST_F(UvvisSpectrumTest, GaussianHasItsHalfHeightAtHalfTheWidth) {
  UvCurve c = uvvisCurve({{250, 1.0}}, 100, 300, 20);
  // 100 .. 300 nm in 1000 steps: 250 nm is point 750, 240 and 260 are 700 and 800.
  EXPECT_FLOAT_EQ(c.x[750], 250);
  EXPECT_FLOAT_EQ(c.y[750], 1.0f);
  // With a width of 20, sigma is 8.493, so 10 nm from the centre the band is exp(-100 / 144.27) =
  // 0.5.
  EXPECT_NEAR(c.y[700], 0.5, 1e-6);
  EXPECT_NEAR(c.y[800], 0.5, 1e-6);
  EXPECT_FLOAT_EQ(uvvisCurve({{250, 1.0}, {250, 0.5}}, 100, 300, 20).y[750], 1.5f);
}

TEST_F(UvvisSpectrumTest, MapsTicksAndLabels) {
  UvAxes a;
  a.width = 554;
  a.height = 200;
  EXPECT_TRUE(a.valid());
  // The left edge is 55.4 rounded to 55 and the right edge 4986 / 10 cut to 498; vertically, 8 %
  // and 78 % of 200 give 16 and 156.
  EXPECT_EQ(a.ipx(100), 55);
  EXPECT_EQ(a.ipx(300), 498);
  EXPECT_EQ(a.ipy(0), 156);
  EXPECT_EQ(a.ipy(2), 16);
  const std::vector<UvTick> ticks = uvWavelengthTicks(a);
  // Ticks run from 50 to 300 nm: 50 lies below xmin and has an empty label, and 350 would pass the
  // right edge.
  ASSERT_EQ(ticks.size(), 6u);
  EXPECT_EQ(ticks[0].label, "");
  EXPECT_EQ(ticks[1].label, "100");
  EXPECT_EQ(ticks[5].label, "300");
  EXPECT_EQ(uvIntensityLabels(0.1),
            (std::vector<std::string>{"0.00", "0.02", "0.04", "0.06", "0.08", "0.10"}));
  EXPECT_EQ(uvIntensityLabels(2).back(), "2.00");
  EXPECT_DOUBLE_EQ(uvTickStep(0.2), 0.05);
  EXPECT_DOUBLE_EQ(uvTickStep(1), 0.2);
  for (const auto& [xmin, xmax, ymax] : {std::tuple{100.0, 300.0, 0.0},
                                         {100.0, 100.0, 2.0},
                                         {300.0, 100.0, 2.0},
                                         {100.0, 300.0, -1.0}}) {
    UvAxes bad;
    bad.xmin = xmin, bad.xmax = xmax, bad.ymax = ymax;
    EXPECT_FALSE(bad.valid()) << xmin << " " << xmax << " " << ymax;
  }
}

TEST_F(UvvisSpectrumTest, PeakListStopsAtTheTransitions) {
  const std::vector<UvTransition> two = {{254.5, 0.0012}, {201.25, 1.1}};
  EXPECT_TRUE(uvPeakLines(two, 0).empty());
  EXPECT_EQ(uvPeakLines(two, 3),
            (std::vector<std::string>{"  1  254.50  0.00120", "  2  201.25  1.10000"}));
  EXPECT_EQ(uvPeakLines(two, 1).size(), 1u);
}

TEST_F(UvvisSpectrumTest, CsvInTheUsersNumberForm) {
  const std::vector<UvTransition> one = {{248, 0.5}};
  UvCurve c;
  c.x.fill(100);
  c.y.fill(0.2f);
  model::setUserDecimalSeparator(',');
  const std::string csv = uvCsvText(one, c);
  // rfind from position 0 tests the prefix only. 1240 / 248 gives the 5, and the long fraction is
  // the float 0.2 widened to double.
  EXPECT_EQ(csv.rfind("1;5;248;0,5\r\n1;100;0,200000002980232\r\n", 0), 0u);
  EXPECT_NE(csv.find("\r\n1001;100;0,200000002980232\r\n"), std::string::npos);
  model::setUserDecimalSeparator('.');
  EXPECT_EQ(uvCsvText(one, c).rfind("1,5,248,0.5\r\n1,100,0.200000002980232\r\n", 0), 0u);
}

}  // namespace
}  // namespace spectra
