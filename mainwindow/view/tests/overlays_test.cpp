/*
 * Checks what is drawn around or instead of the ball models: the mesh, the axis triad, atom marks,
 * the editing overlay and the space-filling spheres. Most checks count pixels of one colour in a
 * row or collect the colours present, so they hold whatever the exact line pattern is. Marks and
 * selections take their input from text fields of the view as well as from the store, and drawing
 * them can write a corrected atom number back to a field. Distances follow from 34 pixels per Å
 * around (100, 100) unless a test changes the zoom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "mainwindow/view/tests/view_fixture.h"

namespace view::testing {
namespace {

class OverlaysTest : public ViewFixture {};

const ui::TColor kMesh = ui::RGB(127, 127, 127);

// Mesh lines are 1 Å apart, so at zoom 0.05 twenty fall on one pixel and the whole view would need
// thousands. The limit of 1000 each way gives 1000 × 0.05 = 50 pixels, hence rows 50 and 150 as
// the last ones.
TEST_F(OverlaysTest, MeshStopsAfterAThousandLinesAtTheSmallestZoom) {
  view.state.ViewZoom = 0.05;
  view.DrawMesh();
  // Lines 0 .. 1000 each way reach 50 pixels from the origin; nothing beyond. Left of x = 50
  // only the horizontal lines cross a row.
  EXPECT_GT(countInRow(50, 0, 45, kMesh), 0);
  EXPECT_EQ(countInRow(49, 0, 45, kMesh), 0);
  EXPECT_GT(countInRow(150, 0, 45, kMesh), 0);
  EXPECT_EQ(countInRow(151, 0, 45, kMesh), 0);
  int inside = 0, outside = 0;
  // These rows lie above the last horizontal line, so any mesh pixel here comes from a vertical
  // one.
  for (int y = 10; y < 16; ++y) {
    inside += countInRow(y, 50, 150, kMesh);
    outside += countInRow(y, 0, 49, kMesh) + countInRow(y, 151, 199, kMesh);
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  // The pen must be left solid, since later drawing uses the same canvas.
  EXPECT_EQ(view.Canvas().Pen.Style, ui::TPenStyle::Solid);
}

TEST_F(OverlaysTest, MeshLinesAreOneAngstromApart) {
  view.DrawMesh();
  // The origin's row and one and two steps of 34 pixels to either side.
  for (const int y : {100, 66, 134, 32, 168}) {
    SCOPED_TRACE(y);
    // A threshold well below the 200 pixels of the row, so the line need not be unbroken.
    EXPECT_GT(countInRow(y, 0, 199, kMesh), 50);
  }
  EXPECT_LE(countInRow(83, 0, 199, kMesh), 5);  // only the crossings of the five verticals
}

TEST_F(OverlaysTest, TriadLooksAlongZWithoutRotation) {
  view.DrawAxisTriad();
  // Origin (40, round(0.9966 × 200 − 66)) = (40, 133); X 33 pixels right, Y 33 up, Z a dot.
  EXPECT_EQ(at(60, 133), ui::clRed);
  EXPECT_EQ(at(40, 115), ui::RGB(0, 255, 0));
  // Z points at the viewer and shrinks to a dot; any shade of pure blue is accepted.
  const ui::TColor z = at(40, 133);
  EXPECT_TRUE(ui::GetBValue(z) > 0 && ui::GetRValue(z) == 0 && ui::GetGValue(z) == 0);
  // This pixel and the next lie on the negative sides of Y and X, where nothing may be drawn.
  EXPECT_EQ(at(40, 150), ui::clWhite);
  EXPECT_EQ(at(25, 133), ui::clWhite);
}

TEST_F(OverlaysTest, MarksKeepAMinimumSize) {
  model::addAtom("O", kO, 0, 0, 0);
  model::Store().AtomMark[1] = 1;
  // Zero, negative and small texts all end at the lower limit 0.1, so the three passes expect the
  // same ring.
  for (const char* atomR : {"0", "-1", "0.1"}) {
    SCOPED_TRACE(atomR);
    view.ClearMainView();
    view.fields.AtomR = atomR;
    view.DrawAtomMarks();
    // 1.52 × 0.1 × 1.4 Å = 7.2 pixels.
    EXPECT_EQ(countInRow(100, 0, 199, ui::clBlue), 2);
    // Both crossings of the ring fall within 7 pixels of the centre, which fixes its size as well
    // as its presence.
    EXPECT_EQ(countInRow(100, 93, 107, ui::clBlue), 2);
  }
}

// Two equal atom numbers cannot form a pair, so once a selection exists the second one moves on to
// atom 2. Without a selection no circle is drawn and the field keeps its text.
TEST_F(OverlaysTest, SelectionCirclesNeedASelectionAndMoveTheSecondAtom) {
  model::addAtom("O", kO, 0, 0, 0);
  model::addAtom("H", kH, 2, 0, 0);
  view.fields.no = "1";
  view.fields.no_z = "1";
  view.DrawAtomMarks();
  view.flags.addAtomMode = true;
  view.DrawEditOverlay();
  EXPECT_EQ(countAll(ui::clRed), 0);
  EXPECT_EQ(view.fields.no_z, "1");

  view.fields.listHasSelection = true;
  view.flags.addAtomMode = false;
  view.DrawAtomMarks();
  EXPECT_EQ(view.fields.no_z, "2");
  EXPECT_GT(countInRow(100, 70, 130, ui::clRed), 0);
  // Atom 2 is at 100 + 2 × 34 = 168, so this range holds its circle and not that of atom 1.
  EXPECT_GT(countInRow(100, 150, 190, ui::clRed), 0);
}

TEST_F(OverlaysTest, AddAtomModeShowsItsPromptWithTheCrossCursor) {
  model::addAtom("O", kO, 0, 0, 0);
  std::vector<int> cursors;
  int paints = 0;
  view.setCursor = [&](int cursor) { cursors.push_back(cursor); };
  view.onPaint = [&] { ++paints; };
  view.fields.listHasSelection = true;
  view.flags.addAtomMode = true;
  view.fields.AddAtomStep = 1;
  view.DrawEditOverlay();
  EXPECT_EQ(cursors.back(), ui::crCross);
  EXPECT_EQ(paints, 1);
  // The same text is drawn on a blank bitmap for comparison. Equality of the whole picture also
  // shows that no selection circle is drawn in this mode.
  ui::Bitmap expected(200, 200);
  ui::Canvas canvas(expected);
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Color = ui::clRed;
  canvas.Font.Size = 10;
  canvas.TextOut(13, 93, "Click a point to add atom.");
  EXPECT_TRUE(bitmap == expected);
}

class SpaceFillingTest : public ViewFixture {
 protected:
  // The distinct colours in the picture apart from the white background; empty when nothing was
  // drawn.
  std::set<ui::TColor> colours() const {
    std::set<ui::TColor> found(bitmap.pixels().begin(), bitmap.pixels().end());
    found.erase(ui::clWhite);
    return found;
  }
};

TEST_F(SpaceFillingTest, LoneSphereHasFourteenRingsWithASolidDarkOutline) {
  model::addAtom("O", kO, 0, 0, 0);
  view.DrawSpaceFillingModel();
  std::set<ui::TColor> expected;
  // Ring k has k/14 of the colour but at least 3/14, so rings 1 to 3 share the shade 54 and the
  // set holds 12 colours for 14 rings.
  for (int k = 1; k <= 14; ++k) expected.insert(ui::RGB(255 * std::max(k, 3) / 14, 0, 0));
  EXPECT_EQ(colours(), expected);
  // The silhouette (radius 1.52 Å, 51.7 pixels) is drawn all round.
  const ui::TColor outer = ui::RGB(255 * 3 / 14, 0, 0);
  int gaps = 0;
  // One ray every 5 degrees.
  for (int step = 0; step < 72; ++step) {
    const double a = step * std::numbers::pi / 36;
    // The outermost pixel drawn along the ray.
    ui::TColor first = ui::clWhite;
    // Walks inwards from 5 pixels outside the silhouette in quarter-pixel steps and stops at the
    // first drawn pixel, or at 40 pixels if there is none.
    for (double r = 1.52 * 34 + 5; r > 40 && first == ui::clWhite; r -= 0.25)
      first = at(100 + static_cast<int>(std::lround(r * std::cos(a))),
                 100 - static_cast<int>(std::lround(r * std::sin(a))));
    gaps += first != outer;
  }
  EXPECT_EQ(gaps, 0);
}

TEST_F(SpaceFillingTest, SphereStraightBehindAnotherIsHidden) {
  model::addAtom("O", kO, 0, 0, 1);
  // The radius 1.4 is below the oxygen's 1.52, so the sphere behind fits wholly inside the front
  // one's outline.
  element(kDummy, "X", 1.4, 0, 200, 0);
  model::Store().AtomCount = 1;
  model::addAtom("X", kDummy, 0, 0, -2);
  // The dummy has to take part in the drawing, so that it is missing because of its depth and not
  // because it was filtered out.
  view.flags.Check2 = true;
  view.DrawSpaceFillingModel();
  for (const ui::TColor c : colours()) EXPECT_EQ(ui::GetGValue(c), 0);
}

TEST_F(SpaceFillingTest, BackboneFilterDropsOtherAtomsEntirely) {
  model::addAtom("O", kO, 0, 0, 0);
  model::addAtom("C", kC, 3, 0, 0);
  model::Store().AtomBackbone[1] = 9;
  model::Store().AtomBackbone[2] = 2;
  view.flags.Backbone = true;
  view.DrawSpaceFillingModel();
  // The carbon is grey, with red equal to green; a single red ring of the oxygen would break this.
  for (const ui::TColor c : colours()) EXPECT_EQ(ui::GetRValue(c), ui::GetGValue(c));
  // Needed because the loop above also passes on an empty picture.
  EXPECT_FALSE(colours().empty());
}

TEST_F(SpaceFillingTest, OverlappingSpheresAtEqualDepthShareOneIntersectionCircle) {
  model::addAtom("O", kO, -0.8, 0, 0);
  model::addAtom("O", kO, 0.8, 0, 0);
  view.DrawSpaceFillingModel();
  // The circle where the spheres meet lies in the plane x = 0; its front half shows as a
  // vertical line of the full colour through the middle.
  int full = 0;
  // The circle's radius is √(1.52² - 0.8²) = 1.29 Å, about 44 pixels, so rows 60 to 140 lie inside
  // its extent.
  for (int y = 60; y <= 140; ++y) full += at(100, y) == ui::clRed;
  EXPECT_GT(full, 20);
}

}  // namespace
}  // namespace view::testing
