/*
 * Checks the molecule models and the redraw path by drawing tiny molecules and reading back single
 * pixels. Each test fills the global model store, sets view flags, calls a draw method and then
 * looks at the bitmap the view draws into. At the start zoom 1 Å is 34 pixels, the origin is at
 * (100, 100) and model y points up, so an atom at (-1, 0, 0) lands at x = 66. Atoms are numbered
 * from 1 in the order they are added, and bonds refer to those numbers. Loops over cases clear the
 * view first, because drawing adds to the existing picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fileio/forms/program_settings.h"
#include "mainwindow/view/tests/view_fixture.h"

namespace view::testing {
namespace {

class MoleculeModelsTest : public ViewFixture {};

// Half of the bond colour 200 set by the fixture; BS1 draws its bonds in this shade.
const ui::TColor kHalfBond = ui::RGB(100, 100, 100);

TEST_F(MoleculeModelsTest, Bs2DrawsTheBallsBeforeTheBondAtEqualDepth) {
  model::addAtom("C", kC, -1, 0, 0);
  model::addAtom("C", kC, 1, 0, 0);
  model::addBond(1, 2, 1);
  view.flags.MultiBonds = false;
  view.DrawModelBS2();
  // The ball of atom 1 reaches to x = 100 - 34 + 14.45 ≈ 80; the stick's round end lies over
  // the ball's edge, so pixels just inside the ball carry the stick's colours.
  EXPECT_EQ(at(100, 100), ui::RGB(200, 200, 200));
  EXPECT_EQ(at(79, 100), ui::RGB(200, 200, 200));
  EXPECT_EQ(at(70, 100), ui::RGB(128, 128, 128));
}

// Larger z is nearer to the viewer. The carbon at z = -3 and the middle of the bond at z = 2 both
// project to (100, 100), so the bond colour there, rather than the carbon's 128 grey, shows that
// depth decides what ends up on top.
TEST_F(MoleculeModelsTest, NearerBondIsDrawnOverAFartherBall) {
  model::addAtom("C", kC, 0, 0, -3);
  model::addAtom("O", kO, -2, 0, 2);
  model::addAtom("O", kO, 2, 0, 2);
  model::addBond(2, 3, 1);
  view.flags.MultiBonds = false;
  view.DrawModelBS2();
  EXPECT_EQ(at(100, 100), ui::RGB(200, 200, 200));
}

TEST_F(MoleculeModelsTest, BondAcrossAPeriodicBoundaryIsLeftOut) {
  struct Case {
    const char* label;
    bool periodicA;
    bool drawn;
  } cases[] = {{"periodic along a", true, false}, {"not periodic", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from an empty store; otherwise the new atoms would get numbers 3 and 4
    // while the bond still names 1 and 2.
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::addAtom("C", kC, -1.45, 0, 0);
    model::addAtom("C", kC, 1.45, 0, 0);
    model::addBond(1, 2, 1);
    ShownCell cell;
    cell.CellShown = true;
    cell.periodic = {c.periodicA, false, false};
    // A 3 Å cube from (-1.5, -1.5, -1.5): the image shifted by -a is 0.1 Å long.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
          cell.CellCorners[i][j][k] = {-1.5 + 3.0 * i, -1.5 + 3.0 * j, -1.5 + 3.0 * k};
    // The cell is captured by value because the hook outlives this pass of the loop.
    mdCellSeam().shownCell = [cell] { return cell; };
    view.ClearMainView();
    view.flags.BS1 = true;
    view.flags.BS2 = false;
    view.DrawModelBS1();
    // The box edges project to x and y = 49 and 151, so this pixel can only get the half colour
    // from the bond.
    EXPECT_EQ(at(100, 100) == kHalfBond, c.drawn);
    // The cell box is drawn in half the bond colour too.
    EXPECT_EQ(at(100, 49), kHalfBond);
  }
}

// Check2 decides whether dummy atoms are drawn, but a bond to a hidden one stays visible.
TEST_F(MoleculeModelsTest, HiddenDummyAtomKeepsItsBonds) {
  model::addAtom("C", kC, -1, 0, 0);
  model::addAtom("X", kDummy, 1, 0, 0);
  model::addBond(1, 2, 1);
  const ui::TColor dummy = ui::RGB(0, 200, 0);
  for (const bool allAtoms : {false, true}) {
    SCOPED_TRACE(allAtoms);
    view.flags.Check2 = allAtoms;
    view.ClearMainView();
    view.DrawModelBS1();
    // Five pixels above the atom's centre at (134, 100), inside its ball of 0.25 Å (8.5 pixels)
    // but clear of the bond line.
    EXPECT_EQ(at(134, 95) == dummy, allAtoms);
    EXPECT_EQ(at(100, 100), kHalfBond);
  }
}

// The expected widths count red pixels only and are two less than the disc's box: 26 gives 24, and
// the wire dot of 2 × 0.1 × 34 = 6.8, rounded to 7, gives 5.
TEST_F(MoleculeModelsTest, EachModelDrawsAnAtomWithoutBondsItsOwnWay) {
  model::addAtom("O", kO, 0, 0, 0);
  struct Case {
    const char* label;
    void (MainView::*draw)();
    int redAcross;  // red pixels across the middle row
  } cases[] = {
      {"BS1 full disc", &MainView::DrawModelBS1, 24},  // 2 × 0.38 Å × 34 = 25.8 → 26 box
      {"wire dot of 0.1 Å", &MainView::DrawModelWire, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    view.ClearMainView();
    (view.*c.draw)();
    EXPECT_EQ(countInRow(100, 0, 199, ui::clRed), c.redAcross);
  }
}

TEST_F(MoleculeModelsTest, BondOfNoLengthIsLeftOutOnlyInBs2) {
  model::addAtom("H", kH, 0, 0, 0);
  model::addAtom("H", kH, 0, 0, 0);
  model::addBond(1, 2, 1);
  // A pure blue bond colour makes the stick's shades, 100 at one half and 20 at one tenth,
  // impossible to confuse with the white hydrogens.
  fileio::BondColor = {0, 0, 200};
  view.DrawModelBS2();
  EXPECT_EQ(countAll(ui::RGB(0, 0, 100)) + countAll(ui::RGB(0, 0, 20)), 0);
  // 178 is 7/10 of 255, a shade of the hydrogen ball: the atoms are still drawn although their
  // bond has no direction to draw along.
  EXPECT_GT(countAll(ui::RGB(255, 255, 255 * 7 / 10)) + countAll(ui::RGB(178, 178, 178)), 0);
}

// A bond of order 5 is drawn in red whatever MultiBonds says. Six pixels above the axis the
// picture is still white, so it is a line and not a stick.
TEST_F(MoleculeModelsTest, IgnoredBondIsAlwaysAThinRedLine) {
  model::addAtom("C", kC, -1.5, 0, 0);
  model::addAtom("C", kC, 1.5, 0, 0);
  model::addBond(1, 2, 5);
  for (const bool multi : {true, false}) {
    SCOPED_TRACE(multi);
    view.flags.MultiBonds = multi;
    view.ClearMainView();
    view.DrawModelBS2();
    EXPECT_EQ(at(100, 100), ui::clRed);
    EXPECT_EQ(at(100, 94), ui::clWhite);
  }
}

TEST_F(MoleculeModelsTest, WorkingSetOfThePdbEditorShrinksTheOtherAtoms) {
  model::addAtom("O", kO, -1.5, 0, 0);
  model::addAtom("O", kO, 1.5, 0, 0);
  model::addBond(1, 2, 1);
  // AtomWork is indexed by atom number, so atom 1 is in the working set and atom 2 is not.
  model::Store().AtomWork[1] = 1;
  view.flags.PDBEdit = true;
  view.DrawModelBS2();
  // Atom 2's ball is 0.3 of its size: 7.8 pixels across instead of 25.8.
  auto ballHeight = [&](int x) {
    // Counts whatever is not background in the column, so a bond reaching the column would count
    // as well as a ball.
    int n = 0;
    for (int y = 0; y < 200; ++y) n += at(x, y) != ui::clWhite;
    return n;
  };
  EXPECT_EQ(ballHeight(49), 26);
  EXPECT_EQ(ballHeight(151), 8);
  view.ClearMainView();
  view.DrawModelBS1();
  // BS1 leaves atom 2 out altogether instead of shrinking it, and no part of the bond reaches its
  // centre either.
  EXPECT_EQ(ballHeight(151), 0);
}

TEST_F(MoleculeModelsTest, SuperimposeViewMarksTheGroupInBlue) {
  model::addAtom("O", kO, -1.5, 0, 0);
  model::addAtom("O", kO, 1.5, 0, 0);
  model::addBond(1, 2, 1);
  model::Store().AtomWork[1] = 1;
  view.flags.superview = true;
  for (void (MainView::*draw)() : {&MainView::DrawModelBS1, &MainView::DrawModelBS2}) {
    view.ClearMainView();
    (view.*draw)();
    // A blue ring of 0.7 × the ball around atom 1 only, and a blue line along the bond.
    auto blueAboveAndBelow = [&](int x) {
      int n = 0;
      // Rows within 3 pixels of the axis are skipped so that the blue bond line is not taken for
      // the ring.
      for (int y = 0; y < 200; ++y) n += std::abs(y - 100) > 3 && at(x, y) == ui::clBlue;
      return n;
    };
    EXPECT_GT(blueAboveAndBelow(49), 0);
    EXPECT_EQ(blueAboveAndBelow(151), 0);
    EXPECT_EQ(at(100, 100), ui::clBlue);
  }
}

TEST_F(MoleculeModelsTest, TranslationVectorBoxJoinsTheLastEightAtoms) {
  model::addAtom("C", kC, 0, 0, 0);
  // The corner order matters: the start c0, then c0 + a, + b and + c, then the sums a + b, b + c,
  // a + c and a + b + c. Atom 1 is an ordinary atom before these eight and belongs to no edge.
  const double corners[8][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {-1, -1, 1},
                                {1, 1, 0},   {-1, 1, 1}, {1, -1, 1}, {1, 1, 1}};
  for (const auto& p : corners) model::addAtom("X", kDummy, p[0], p[1], p[2]);
  model::Store().TranslationVectorCount = 3;
  view.DrawModelBS1();
  // The edge c0-c1 runs along y = -1 Å, 34 pixels below the origin.
  EXPECT_EQ(at(100, 134), kHalfBond);
  // The edge c0-c2 runs along x = -1 Å, which is 100 - 34 = 66.
  EXPECT_EQ(at(66, 100), kHalfBond);
}

TEST_F(MoleculeModelsTest, NoAtomsDrawsNothing) {
  // The information layer is switched on to show that an empty molecule gets no text either.
  view.flags.molinfo = true;
  view.DrawModelBS1();
  view.DrawModelWire();
  view.DrawModelBS2();
  EXPECT_EQ(countAll(ui::clWhite), 200 * 200);
}

TEST_F(MoleculeModelsTest, RedrawLeavesThePictureWhileUpdatesAreSuspended) {
  int paints = 0;
  view.onPaint = [&] { ++paints; };
  model::addAtom("O", kO, 0, 0, 0);
  // While this is nonzero RedrawMainView returns with neither drawing nor a paint request; setting
  // it back to 0 does not redraw by itself, so the test calls it again.
  model::SuspendUpdates = 1;
  view.RedrawMainView();
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(countAll(ui::clWhite), 200 * 200);
  model::SuspendUpdates = 0;
  view.RedrawMainView();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(at(100, 100), fractionOf(255, 0, 0, 1, 1));
}

TEST_F(MoleculeModelsTest, OrbitalModeDrawsThePlotInsteadOfTheMolecule) {
  model::addAtom("O", kO, 0, 0, 0);
  std::vector<int> cursors;
  int plots = 0, paints = 0;
  view.setCursor = [&](int cursor) { cursors.push_back(cursor); };
  // The hook's result chooses the path: true means the plot stands in for the molecule, false
  // falls back to drawing the molecule.
  bool mapDrawn = true;
  viewHooks().psiPlot = [&] {
    ++plots;
    return mapDrawn;
  };
  view.onPaint = [&] { ++paints; };
  view.flags.orbitalMode = true;
  view.RedrawMainView();
  EXPECT_EQ(plots, 1);
  EXPECT_EQ(paints, 1);
  // The hourglass is set before the plot and the default cursor is restored after it.
  EXPECT_EQ(cursors, (std::vector<int>{ui::crHourGlass, ui::crDefault}));
  EXPECT_EQ(countAll(ui::clWhite), 200 * 200);
  view.flags.orbitalMode = false;
  view.RedrawMainView();
  EXPECT_NE(at(100, 100), ui::clWhite);
  // An import whose map is not drawn yet shows its molecule.
  mapDrawn = false;
  view.flags.orbitalMode = true;
  // Without this the molecule from the previous redraw would still be there and the last check
  // would prove nothing.
  view.ClearMainView();
  view.RedrawMainView();
  EXPECT_EQ(plots, 2);
  EXPECT_NE(at(100, 100), ui::clWhite);
  // The hook refers to locals of this body, so it is dropped before they go out of scope.
  viewHooks().psiPlot = nullptr;
}

TEST_F(MoleculeModelsTest, WithoutAModelOnlyTheOptionalLayersAreDrawn) {
  model::addAtom("O", kO, 0, 0, 0);
  // With BS2 off no ball-and-stick picture covers the rings, whose darkest shade is 255 × 3 / 14 =
  // 54.
  view.flags.BS2 = false;
  view.flags.spaceFill = true;
  view.RedrawMainView();
  // The space-filling rings alone: the outline of the 1.52 Å sphere, nothing at its centre
  // ring's gap.
  EXPECT_GT(countAll(ui::RGB(255 * 3 / 14, 0, 0)), 0);
}

}  // namespace
}  // namespace view::testing
