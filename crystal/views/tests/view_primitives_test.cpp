/*
 * Checks how the base view draws balls, bonds and the axis glyph, using PlainView so that no
 * caption or cell interferes. A test fills the plain model, draws it, and compares single pixels
 * with colours and offsets computed from the element table and the scale of 34 pixels per unit.
 * The fixture's image is 300 x 240 and its camera looks at the origin, so positions count from
 * pixel (150, 120).
 */
#include <gtest/gtest.h>

#include "crystal/views/tests/view_fixture.h"

namespace crystal::views::testing {
namespace {

using model::TVector3;

class ViewPrimitivesTest : public ViewFixture {
 protected:
  // The rightmost column of a ball of radius r (length units, already depth-scaled) centred
  // at x, as the ellipse in its box leaves out the box's right column.
  int rightmostColumn(double x, double r, double zoom = 1.0) const {
    // With x = 2 and r = 0.5 the right side of the box is at 150 + 85 = 235, so the last column
    // drawn is 234.
    return kWidth / 2 + pixels(x + r, zoom) - 1;
  }
  TPixel centreOf(const TVector3& p) const { return view->ToPixel(view->Perspective(p)); }
  // The bitmap is returned by value, so a picture kept from one draw can be compared with the
  // next.
  ui::Bitmap drawn() {
    view->UpdateView();
    return picture.bitmap();
  }
};

TEST_F(ViewPrimitivesTest, MapsViewSpaceToPixels) {
  // The half cases tell the rounding rules apart: rounding away from zero would give 159 and 141
  // for plus and minus 8.5, and truncation would give 175 for 25.5.
  const struct {
    const char* label;
    double zoom;
    TVector2 q;
    TPixel expected;
  } cases[] = {
      {"origin at the centre", 1.0, {0, 0}, {150, 120}},
      {"one unit is 34 pixels, y down", 1.0, {1, -1}, {184, 154}},
      {"zoom 2: 68 pixels right and above", 2.0, {1, 1}, {218, 52}},
      {"8.5 rounds to the even 8", 0.5, {0.5, 0}, {158, 120}},
      {"25.5 rounds to the even 26", 0.5, {1.5, 0}, {176, 120}},
      {"-8.5 rounds to the even -8", 0.5, {-0.5, 0}, {142, 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    param.m_dFactorZoom = c.zoom;
    EXPECT_EQ(view->ToPixel(c.q), c.expected);
  }
  image.SetBounds(0, 0, 301, 241);  // odd sizes: the centre is the size divided down
  param.m_dFactorZoom = 1.0;
  EXPECT_EQ(view->ToPixel({0, 0}), (TPixel{150, 120}));
}

TEST_F(ViewPrimitivesTest, ShadedBallHasThreeDiscsAndABlackRim) {
  addAtom(6, {0, 0, 0});
  const ui::Bitmap bitmap = drawn();
  const model::TRGB carbon = elements.m_rgb[6];
  const double r = elements.m_radius[6] * param.m_dFactorAtom;
  const TPixel p = centreOf({0, 0, 0});
  // The samples run outward along the centre row, one in each shade, then the last rim pixel and
  // the one after it, which together fix the radius to the pixel.
  const struct {
    const char* label;
    int x;
    ui::TColor expected;
  } samples[] = {
      {"core", p.x, colour(carbon)},
      {"0.6 R", p.x + pixels(0.6 * r), colour(carbon, 0.9)},
      {"0.85 R", p.x + pixels(0.85 * r), colour(carbon, 0.7)},
      {"rim", rightmostColumn(0, r), ui::clBlack},
      {"beyond", rightmostColumn(0, r) + 1, back()},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(s.label);
    EXPECT_EQ(bitmap.pixel(s.x, p.y), s.expected);
  }
}

TEST_F(ViewPrimitivesTest, SmallBallHasTwoDiscs) {
  param.m_dFactorAtom = 0.1;
  addAtom(6, {0, 0, 0});
  const double r = elements.m_radius[6] * param.m_dFactorAtom;
  // The two-disc drawing is for small balls only. If the element table gave a larger radius, the
  // test would stop here instead of checking the wrong drawing.
  ASSERT_LE(pixels(0.72 * r) - pixels(-0.72 * r), 8);
  const ui::Bitmap bitmap = drawn();
  const TPixel p = centreOf({0, 0, 0});
  const model::TRGB carbon = elements.m_rgb[6];
  EXPECT_EQ(bitmap.pixel(p.x + pixels(0.3 * r), p.y), colour(carbon));
  EXPECT_EQ(bitmap.pixel(p.x + pixels(0.7 * r), p.y), colour(carbon, 0.7));
}

TEST_F(ViewPrimitivesTest, ZoomAndPerspectiveScaleTheBalls) {
  // With centering off the atom keeps its offset from the origin: 34 x 2 x 1 = 68 pixels right and
  // up.
  param.m_bCentering = false;
  param.m_dFactorZoom = 2.0;
  addAtom(8, {1, 1, 0});
  ui::Bitmap bitmap = drawn();
  EXPECT_EQ(bitmap.pixel(cx() + 68, cy() - 68), colour(elements.m_rgb[8]));

  // One unit nearer than the at point with perspective 0.3: 1.3 times the radius.
  param.m_dFactorZoom = 1.0;
  param.m_dFactorPerspect = 0.3;
  plain.m_Atoms.DeleteAll();
  addAtom(6, {-2, 0, 0});
  addAtom(6, {2, 0, 1});
  bitmap = drawn();
  const double r = elements.m_radius[6] * param.m_dFactorAtom;
  // Perspective moves the centre as well as growing the ball: x = 2 becomes 2.6, which is 88
  // pixels from the middle.
  const struct {
    const char* label;
    double x, radius;
  } balls[] = {{"at the at point", -2, r}, {"one unit nearer", 2 * 1.3, 1.3 * r}};
  for (const auto& b : balls) {
    SCOPED_TRACE(b.label);
    EXPECT_EQ(bitmap.pixel(rightmostColumn(b.x, b.radius), cy()), ui::clBlack);
    EXPECT_EQ(bitmap.pixel(rightmostColumn(b.x, b.radius) + 1, cy()), back());
  }
}

TEST_F(ViewPrimitivesTest, SingleBondIsALayeredTube) {
  addAtom(6, {-2, 0, 0});
  addAtom(6, {2, 0, 0});
  plain.m_Bonds.Add(model::TBond::Create(0, 1, model::BOND_SINGLE));
  const ui::Bitmap bitmap = drawn();
  // Widths 10 / 1.2 = 8.33, 6.33 and 3.33 pixels: round lines of radius 4, 3 and 2.
  const model::TRGB bond = elements.m_rgbBond;
  const struct {
    int offset;
    ui::TColor expected;
  } across[] = {
      {0, colour(bond)},
      {2, colour(bond)},
      {-2, colour(bond)},
      {3, colour(bond, 0.7)},
      {-3, colour(bond, 0.7)},
      {4, colour(bond, 0.1)},
      {-4, colour(bond, 0.1)},
      {5, back()},
      {-5, back()},
  };
  for (const auto& a : across) {
    SCOPED_TRACE(a.offset);
    // The atoms sit 68 pixels to either side, so the middle column crosses the tube well away from
    // the balls.
    EXPECT_EQ(bitmap.pixel(cx(), cy() + a.offset), a.expected);
  }
}

TEST_F(ViewPrimitivesTest, DoubleBondIsTwoTubesApart) {
  addAtom(6, {-2, 0, 0});
  addAtom(6, {2, 0, 0});
  plain.m_Bonds.Add(model::TBond::Create(0, 1, model::BOND_DOUBLE));
  const ui::Bitmap bitmap = drawn();
  const model::TRGB bond = elements.m_rgbBond;
  // 34 x 0.1 = 3.4 rounds to 3, so the two tubes run 3 pixels above and below the centre row.
  const int apart = pixels(0.1);
  EXPECT_EQ(bitmap.pixel(cx(), cy() - apart), colour(bond));
  EXPECT_EQ(bitmap.pixel(cx(), cy() + apart), colour(bond));
  // A single tube along the middle would show the core colour here.
  EXPECT_NE(bitmap.pixel(cx(), cy()), colour(bond));
}

TEST_F(ViewPrimitivesTest, BondsThatCannotShowDrawNothing) {
  // Seen along the view axis a bond shrinks to a point, leaving no direction across which to set
  // its tubes apart; coincident atoms give a bond no length at all.
  const struct {
    const char* label;
    TVector3 p1, p2;
    model::BOND_TYPE type;
  } cases[] = {
      {"double along the view axis", {0, 0, -2}, {0, 0, 2}, model::BOND_DOUBLE},
      {"triple along the view axis", {0, 0, -2}, {0, 0, 2}, model::BOND_TRIPLE},
      {"between coincident atoms", {1, 0, 0}, {1, 0, 0}, model::BOND_SINGLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Bonds refer to atoms by index, so both lists are emptied to make the new atoms 0 and 1
    // again.
    plain.m_Atoms.DeleteAll();
    plain.m_Bonds.DeleteAll();
    addAtom(1, c.p1);
    addAtom(1, c.p2);
    const ui::Bitmap atomsOnly = drawn();
    plain.m_Bonds.Add(model::TBond::Create(0, 1, c.type));
    EXPECT_EQ(drawn(), atomsOnly);
  }
}

TEST_F(ViewPrimitivesTest, AxisGlyphIs34PixelsAtAnyZoom) {
  // If the arms grew with the zoom, they would be 68 pixels long at zoom 2 and the background
  // samples just past 34 would be coloured.
  for (const double zoom : {1.0, 2.0}) {
    SCOPED_TRACE(zoom);
    param.m_dFactorZoom = zoom;
    const ui::Bitmap bitmap = drawn();
    const TPixel base{50, kHeight - 50};
    // Layered lines of widths 6, 4, 2: the core within 1 pixel, the body within 2, the rim
    // within 3 of the line.
    EXPECT_EQ(bitmap.pixel(base.x + 17, base.y), colour(model::kRed));
    EXPECT_EQ(bitmap.pixel(base.x + 17, base.y + 2), colour(model::kRed, 0.7));
    EXPECT_EQ(bitmap.pixel(base.x + 17, base.y - 3), colour(model::kRed, 0.1));
    // The round end of the line carries the core one pixel past the tip, while 4 pixels past it
    // even the rim has ended.
    EXPECT_EQ(bitmap.pixel(base.x + 34 + 1, base.y), colour(model::kRed));
    EXPECT_EQ(bitmap.pixel(base.x + 34 + 4, base.y), back());
    EXPECT_EQ(bitmap.pixel(base.x, base.y - 17), colour(model::kGreen));
    EXPECT_EQ(bitmap.pixel(base.x, base.y - 34 - 4), back());
    // c points at the viewer: drawn last, a blue dot over the corner.
    EXPECT_EQ(bitmap.pixel(base.x, base.y), colour(model::kBlue));
  }
}

}  // namespace
}  // namespace crystal::views::testing
