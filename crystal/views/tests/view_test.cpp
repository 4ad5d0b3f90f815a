/*
 * Exercises a TView end to end on small models: atoms and shared parameters go in, and picked
 * indices, camera vectors or single pixels come out. UpdateView stands between setup and check,
 * because it recomputes the view positions that picking and drawing read. Moving the camera or
 * changing a parameter redraws nothing by itself. Offsets count from the image's middle, where the
 * camera's target lands.
 */
#include <gtest/gtest.h>

#include "crystal/views/tests/view_fixture.h"
#include "model/matrix33.h"

namespace crystal::views::testing {
namespace {

using model::TVector3;

class ViewTest : public ViewFixture {
 protected:
  TPixel centreOf(int i) const { return view->ToPixel(view->Perspective(view->m_vXYZ[i])); }
};

TEST_F(ViewTest, PicksAZeroRadiusAtomWithinItsSubstituteRadius) {
  const int kNoRadius = 250;
  elements.m_radius[kNoRadius] = 0;
  addAtom(kNoRadius, {0, 0, 0});
  // Within 0.1 x 34 x zoom x f pixels, f the atom factor but at least 0.2.
  const struct {
    double zoom, factor;
    int inside, outside;
  } cases[] = {{2.0, 1.0, 6, 7}, {5.0, 0.1, 3, 4}, {10.0, 0.25, 8, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    param.m_dFactorZoom = c.zoom;
    param.m_dFactorAtom = c.factor;
    view->UpdateView();
    // For zoom 2 and factor 1 the reach is 68 and the limit 68 x 68 = 4624: at 6 pixels 36 / 0.01
    // = 3600 passes, at 7 pixels 4900 does not. The second case counts factor 0.1 as 0.2 and
    // reaches 3.4 pixels.
    EXPECT_EQ(view->SelectAtom({cx() + c.inside, cy()}), 0);
    EXPECT_EQ(view->SelectAtom({cx(), cy() - c.outside}), -1);
  }
}

TEST_F(ViewTest, PicksTheNearestBallRelativeToItsRadius) {
  param.m_bCentering = false;
  addAtom(6, {0, 0, 0});
  addAtom(6, {0, 0, 0});  // the same place: the lower index wins
  addAtom(1, {2, 0, 0});  // hydrogen, smaller
  addAtom(6, {2.3, 0, 0});
  plain.m_Atoms.Item(1).m_visible = true;
  view->UpdateView();
  EXPECT_EQ(view->SelectAtom({cx(), cy()}), 0);
  EXPECT_EQ(view->SelectAtom({cx() + 3, cy() + 2}), 0);
  EXPECT_EQ(view->SelectAtom({cx() + pixels(2.3), cy()}), 3);
  EXPECT_EQ(view->SelectAtom({cx() + pixels(2.0), cy()}), 2);
  EXPECT_EQ(view->SelectAtom({cx() - 60, cy() + 60}), -1);  // beside every ball
  plain.m_Atoms.Item(0).m_visible = false;
  // Picking skips hidden atoms as it runs, so the twin at index 1 takes over without a redraw.
  EXPECT_EQ(view->SelectAtom({cx(), cy()}), 1);
}

TEST_F(ViewTest, RotatesOneDegreePerPixelOfDrag) {
  // q* p q turns the camera by -t about n, so the scene turns by t the way of the drag.
  const struct {
    const char* label;
    int mode;
    TPixel drag;
    TVector3 axis;
    double degrees;
  } cases[] = {
      {"free, right: about up", 0, {10, 0}, model::kUnitY, 10},
      {"free, down: about the image's x", 0, {0, 10}, model::kUnitX, 10},
      {"free, diagonal", 0, {3, 4}, TVector3{0.8, 0.6, 0}, 5},
      {"about a, down", 1, {0, 10}, model::kUnitX, 10},
      {"about a, up", 1, {0, -10}, model::kUnitX, -10},
      {"about a, across it: no turn", 1, {10, 0}, model::kUnitX, 0},
      {"about b, right", 2, {7, 0}, model::kUnitY, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // RotateCamera changes eye and up in place, so without this reset the turns would add up from
    // case to case.
    lookDown(view->m_Camera);
    view->m_iRotateMode = c.mode;
    view->RotateCamera(c.drag);
    // The diagonal drag (3, 4) gives the axis (4, 3) / 5 = (0.8, 0.6) and a length of 5, hence 5
    // degrees. In a lattice mode dragging up flips the sign, and dragging along the axis makes it
    // zero.
    const model::TMatrix33 turn =
        model::TMatrix33::GetRotMatAround(c.axis, -c.degrees * model::kDegToRad);
    expectNear(view->m_Camera.GetEye(), turn * TVector3{0, 0, 10});
    expectNear(view->m_Camera.GetUp(), turn * model::kUnitY);
    expectNear(view->m_Camera.GetAt(), model::kZeroVector);
  }
  view->m_Camera = TCamera();  // a zero basis turns nothing
  view->RotateCamera({10, 10});
  EXPECT_EQ(view->m_Camera.GetEye(), model::kZeroVector);
}

TEST_F(ViewTest, PanningMovesTheSceneWithTheMouseUntilCentringPullsItBack) {
  addAtom(8, {0, 0, 0});
  param.m_bCentering = false;
  // At zoom 1 this moves eye and target by (-34 / 34, -17 / 34) = (-1, -0.5), so the atom appears
  // 34 pixels right and 17 up.
  view->ShiftCamera({34, -17});
  view->UpdateView();
  EXPECT_EQ(at(cx() + 34, cy() - 17), colour(elements.m_rgb[8]));
  expectNear(view->m_Camera.GetEye() - view->m_Camera.GetAt(), TVector3{0, 0, 10});
  param.m_bCentering = true;
  view->UpdateView();
  expectNear(view->m_Camera.GetAt(), model::kZeroVector);
  EXPECT_EQ(at(cx(), cy()), colour(elements.m_rgb[8]));
}

TEST_F(ViewTest, ShadedDrawingPaintsTheFarthestFirstAndTheFastOneInIndexOrder) {
  addAtom(8, {0, 0, 1});   // nearer, first in index order
  addAtom(7, {0, 0, -1});  // farther
  view->UpdateView();
  // Both atoms project to this pixel, so its colour tells which was painted last. Sorting by view
  // z puts -1 before 1; the fast path goes by index instead.
  EXPECT_EQ(at(cx(), cy()), colour(elements.m_rgb[8]));
  param.m_eDrawMethod = DRAW_BS1;
  view->UpdateView();
  EXPECT_EQ(at(cx(), cy()), colour(elements.m_rgb[7]));
}

TEST_F(ViewTest, DragsOfLargeModelsDrawFast) {
  const double r = elements.m_radius[6] * param.m_dFactorAtom;
  const struct {
    const char* label;
    TDrawMethod method;
    bool dragging;
    int atoms;
    bool shaded;
  } cases[] = {
      {"shaded", DRAW_BS2, false, 501, true},
      {"drag of 500 atoms", DRAW_BS2, true, 500, true},
      {"drag of 501 atoms", DRAW_BS2, true, 501, false},
      {"fast", DRAW_BS1, false, 1, false},
      {"wire", DRAW_WIRE, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    plain.m_Atoms.DeleteAll();
    for (int i = 0; i < c.atoms; ++i) addAtom(6, {0, 0, 0});
    param.m_eDrawMethod = c.method;
    param.m_bDragging = c.dragging;
    view->UpdateView();
    const model::TRGB carbon = elements.m_rgb[6];
    // At 0.85 of the radius a shaded ball shows its rim at 0.7 of the colour, since the lighter
    // ring ends at 0.72; a flat disc has the full colour there.
    EXPECT_EQ(at(cx() + pixels(0.85 * r), cy()), colour(carbon, c.shaded ? 0.7 : 1.0));
  }
}

TEST_F(ViewTest, MarksTheSelectedAtomAndLabelsAtoms) {
  addAtom(6, {0, 0, 0});
  plain.SetSelectedAtom(0);
  param.m_bDrawMark = true;
  view->UpdateView();
  const double ring = 1.5 * elements.m_radius[6] * param.m_dFactorAtom;
  EXPECT_EQ(at(cx() + pixels(ring) - 1, cy()), colour(model::kRed));
  EXPECT_EQ(at(cx() + pixels(ring), cy()), back());

  // Labels: the type text, else the symbol, with only the first letter in capitals.
  param.m_bDrawMark = false;
  elements.m_type[6] = "CA";
  view->UpdateView();
  // This copy of the unlabelled picture is the baseline: the expected label is drawn onto it with
  // the brush, size and colour that DrawAtomLabels uses.
  ui::Bitmap expected = picture.bitmap();
  param.m_bDrawAnnotation = true;
  view->UpdateView();
  ui::Canvas canvas(expected);
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Size = 12;
  canvas.Font.Color = elements.m_rgbText.GetColor();
  canvas.TextOut(cx(), cy(), "Ca");
  // Around the atom only: the axis labels drawn after take the labels' font size too.
  int differing = 0;
  for (int y = cy() - 30; y < cy() + 30; ++y)
    for (int x = cx() - 30; x < cx() + 40; ++x) differing += at(x, y) != expected.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // The comparison would also pass if neither text left a mark, so some pixels must have the text
  // colour.
  int text = 0;
  for (int y = cy(); y < cy() + 20; ++y)
    for (int x = cx(); x < cx() + 20; ++x) text += at(x, y) == elements.m_rgbText.GetColor();
  EXPECT_GT(text, 10);
}

TEST_F(ViewTest, EmptyModelDrawsBackgroundAndAxes) {
  view->UpdateView();
  EXPECT_EQ(at(cx(), cy()), back());
  // The first axis is a red arrow 34 pixels long from (50, height - 50), so 17 is halfway along
  // it.
  EXPECT_EQ(at(50 + 17, kHeight - 50), colour(model::kRed));
  // The copy reaches the paint box whole.
  EXPECT_EQ(picture.bitmap(), image.Picture());
}

}  // namespace
}  // namespace crystal::views::testing
