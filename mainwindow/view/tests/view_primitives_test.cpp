/*
 * Checks the building blocks of the models: projection, perspective, zoom, discs, balls, sticks,
 * clearing and the message screen. Sizes are given in Å for balls and discs and in pixels for
 * stick widths, and both are rounded to whole pixels, so many expected counts follow from that
 * rounding. The uneven test colour (200, 100, 50) makes every shade easy to recognise, as each
 * part of a ball or stick is a fixed fraction of it.
 */
#include <gtest/gtest.h>

#include "fileio/forms/program_settings.h"
#include "mainwindow/view/tests/view_fixture.h"

namespace view::testing {
namespace {

class ViewPrimitivesTest : public ViewFixture {};

TEST_F(ViewPrimitivesTest, ProjectionIsLinearWithoutPerspectiveWhateverTheDepth) {
  // A depth unit is set, so only the switched-off perspective can keep the disc in place at each
  // z.
  model::Store().MoleculeScale = 2;
  for (const double z : {-5.0, 0.0, 5.0}) {
    SCOPED_TRACE(z);
    view.ClearMainView();
    // A disc of 0.1 Å (7 pixels) at (1, 0, z) is centred 34 pixels right of the origin.
    view.DrawFilledCircle(255, 0, 0, 1, 0, z, 0.1);
    EXPECT_EQ(at(134, 100), ui::clRed);
    // The disc reaches 3 pixels to either side of 134, so 4 pixels away is already background.
    EXPECT_EQ(at(138, 100), ui::clWhite);
    EXPECT_EQ(at(130, 100), ui::clWhite);
  }
}

// Near points grow by 1 + strength × depth / scale, here 1 + 0.3 × 2 / 2 = 1.3, and far points
// shrink by the inverse of the same term, so the factor stays positive. A scale of 0 gives 1
// instead of a division by zero.
TEST_F(ViewPrimitivesTest, PerspectiveGrowsNearAndShrinksFar) {
  struct Case {
    const char* label;
    double scale, strength, depth, expected;
  } cases[] = {
      {"near", 2, 0.3, 2, 1.3},
      {"far", 2, 0.3, -2, 1 / 1.3},
      {"at the centre plane", 2, 0.3, 0, 1},
      {"perspective off", 2, 0, 2, 1},
      {"no depth unit", 0, 0.3, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    model::Store().MoleculeScale = c.scale;
    view.state.PerspectiveStrength = c.strength;
    EXPECT_DOUBLE_EQ(view.PerspectiveScale(1.0, c.depth), c.expected);
  }
}

// The slider gives 0.34 pixels per Å for each step. At 0 that would be no zoom at all and collapse
// the picture to a point, so 0.05 is used instead.
TEST_F(ViewPrimitivesTest, ZoomSliderAtZeroGivesAPositiveZoom) {
  EXPECT_DOUBLE_EQ(ViewZoomOfSlider(0), 0.05);
  EXPECT_DOUBLE_EQ(ViewZoomOfSlider(100), 34);
  EXPECT_DOUBLE_EQ(ViewZoomOfSlider(300), 102);
}

TEST_F(ViewPrimitivesTest, FilledCircleWithoutPixelWidthIsNotDrawn) {
  // A black pen would leave a visible mark if the outline were drawn for a disc of no width.
  view.Canvas().Pen.Color = ui::clBlack;
  view.DrawFilledCircle(255, 0, 0, 0, 0, 0, 0.005);  // 0.34 pixels across, rounds to 0
  EXPECT_EQ(countAll(ui::clWhite), 200 * 200);
  view.DrawFilledCircle(255, 0, 0, 0, 0, 0, 0.05);  // 3.4 pixels, rounds to 3
  EXPECT_LT(countAll(ui::clWhite), 200 * 200);
}

// The 9/10 disc is drawn only when its own rounded width is above 8 pixels. Without it the
// full-colour disc takes a larger share, 0.5 instead of 0.42, which is why the smaller ball has
// the wider centre.
TEST_F(ViewPrimitivesTest, ShadedBallDrawsItsMiddleDiscOnlyAboveEightPixels) {
  // At one pixel per Å a radius of 6 is 12 pixels across and 5.5 is 11.
  struct Case {
    double radius;
    bool middle;
    int centreWidth;  // the full-colour disc across its middle row
  } cases[] = {
      {6.0, true, 5},   // 0.72 disc 8.64 → 9 pixels; centre disc 0.42 × 12 = 5.04 → 5
      {5.5, false, 6},  // 0.72 disc 7.92 → 8 pixels; centre disc 0.5 × 11 = 5.5 → 6
  };
  // One pixel per Å lets a radius be read directly as pixels.
  view.state.ViewZoom = 1;
  const ui::TColor full = ui::RGB(200, 100, 50), middle = fractionOf(200, 100, 50, 9, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    view.ClearMainView();
    view.DrawShadedBall(200, 100, 50, 0, 0, 0, c.radius);
    EXPECT_EQ(countInRow(100, 80, 120, middle) > 0, c.middle);
    EXPECT_EQ(countInRow(100, 80, 120, full), c.centreWidth);
    // The 7/10 body and the black outline belong to both sizes.
    EXPECT_GT(countInRow(100, 80, 120, fractionOf(200, 100, 50, 7, 10)), 0);
    EXPECT_GT(countInRow(100, 80, 120, ui::clBlack), 0);
  }
}

TEST_F(ViewPrimitivesTest, ShadedBallWithoutGradientIsOneFlatDisc) {
  view.flags.Gradient = false;
  view.DrawShadedBall(200, 100, 50, 0, 0, 0, 0.5);
  // The box is 2 × 0.5 × 34 = 34 pixels: 32 of the flat colour and one black outline pixel at each
  // end.
  EXPECT_EQ(countInRow(100, 80, 120, ui::RGB(200, 100, 50)), 32);
  EXPECT_EQ(countInRow(100, 80, 120, ui::clBlack), 2);
}

TEST_F(ViewPrimitivesTest, ThinStickIsOneLineInHalfTheColour) {
  // Widths on both sides of one pixel; even 0.4, which would round to 0, gives a line.
  for (const double width : {0.4, 1.0, 1.4}) {
    SCOPED_TRACE(width);
    view.ClearMainView();
    view.DrawShadedStick(200, 100, 50, -1, 0, 0, 1, 0, 0, width);
    EXPECT_EQ(countInRow(100, 0, 199, ui::RGB(100, 50, 25)), 68);
    // The total equals the count in the middle row, so the line is exactly one pixel thick. Its
    // length is 2 Å × 34 = 68.
    EXPECT_EQ(countAll(ui::RGB(100, 50, 25)), 68);
  }
}

TEST_F(ViewPrimitivesTest, ShadedStickHasADarkRimABodyAndACore) {
  view.DrawShadedStick(200, 100, 50, -1, 0, 0, 1, 0, 0, 10.3);
  // Width 10: rim 10 at 1/10, body 8 at 7/10, core 3 at the full colour.
  auto columnOf = [&](ui::TColor color) {
    int n = 0;
    for (int y = 80; y <= 120; ++y) n += at(100, y) == color;
    return n;
  };
  EXPECT_GT(columnOf(ui::RGB(20, 10, 5)), 0);
  EXPECT_GT(columnOf(fractionOf(200, 100, 50, 7, 10)), 0);
  // The core is counted exactly, while the rim and body need only show on either side of it.
  EXPECT_EQ(columnOf(ui::RGB(200, 100, 50)), 3);
}

TEST_F(ViewPrimitivesTest, DoubleStickIsTwoSticksBesideTheAxis) {
  view.DrawDoubleStick(200, 100, 50, -1, 0, 0, 1, 0, 0, 10.3);
  // Two sticks of 6.4 pixels centred 3.4 pixels above and below the axis; each has a core.
  int cores = 0;
  bool inCore = false;
  for (int y = 80; y <= 120; ++y) {
    const bool core = at(100, y) == ui::RGB(200, 100, 50);
    // Counts a core only on entering it from another colour, so a core several pixels high counts
    // once.
    cores += core && !inCore;
    inCore = core;
  }
  EXPECT_EQ(cores, 2);
}

TEST_F(ViewPrimitivesTest, AromaticStickHasABlackCentreLine) {
  view.DrawAromaticStick(200, 100, 50, -1, 0, 0, 1, 0, 0, 10.3);
  // The black line lies on top of the full-colour core, which still shows one pixel above it.
  EXPECT_EQ(at(100, 100), ui::clBlack);
  EXPECT_EQ(at(100, 99), ui::RGB(200, 100, 50));
}

TEST_F(ViewPrimitivesTest, ClearFillsWithTheBackgroundAndKeepsThePenWidth) {
  fileio::BackColor = {10, 20, 30};
  // Clearing uses the shared canvas, so the pen width set by a caller has to survive it.
  view.Canvas().Pen.Width = 4;
  view.ClearMainView();
  EXPECT_EQ(countAll(ui::RGB(10, 20, 30)), 200 * 200);
  EXPECT_EQ(view.Canvas().Pen.Width, 4);
}

TEST_F(ViewPrimitivesTest, ViewMessageReplacesThePictureAndPaints) {
  int paints = 0;
  view.onPaint = [&] { ++paints; };
  fileio::TextColor = {0, 0, 255};
  // Something to erase: the message must not be written over the old picture.
  view.DrawFilledCircle(255, 0, 0, 0, 0, 0, 1);
  view.ShowViewMessage("Reading");
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(countAll(ui::clRed), 0);
  ui::Bitmap expected(200, 200);
  ui::Canvas canvas(expected);
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Color = ui::clBlue;
  canvas.Font.Size = 10;
  canvas.TextOut(100, 100, "Reading");
  EXPECT_TRUE(bitmap == expected);
}

}  // namespace
}  // namespace view::testing
