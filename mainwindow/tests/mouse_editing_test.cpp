/*
 * Plays presses, moves, releases, wheel turns and gestures on the main form and checks what they
 * do to the molecule, the selection, the view and the undo count. A test opens a form with
 * start(), mostly on the four-atom kChain, and arms an edit mode by checking its menu item and
 * setting the selection or step before the press. The events go to Picture1 through click and
 * drag, and the results are read back from the form's fields and from the global store behind
 * model::Store(). That state is shared beyond the form, so the tests that set the cell flag or the
 * window hooks put them back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mainwindow/edit/edit_window_hooks.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/edit_host.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/store_snapshot.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "model/view_frame.h"
#include "ui/events.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace {

using edit::testing::kChain;
using mainwindow::TFormMain;
using ui::MouseButton;

// The helpers that use ASSERT return void because a fatal assertion returns from the function it
// stands in. It ends the helper, not the test that called it, so the test goes on to its own
// checks.
class MouseEditingTest : public mainwindow::testing::EditFormFixture {
 protected:
  // Where the atom is drawn.
  static ui::TPoint at(TFormMain& form, int atom) {
    double x = 0, y = 0;
    form.mainView.screenPosition(atom, x, y);
    // Mouse events carry whole pixels, so the drawn position is rounded to the nearest one rather
    // than cut off.
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
  static void click(TFormMain& form, ui::TPoint p, ui::TShiftState shift = 0,
                    MouseButton button = MouseButton::Left) {
    ASSERT_TRUE(form.viewGroup.Picture1->userMouseDown(button, shift, p.X, p.Y));
    ASSERT_TRUE(form.viewGroup.Picture1->userMouseUp(button, shift, p.X, p.Y));
  }
  // Press, moves in steps of (dx, dy), release.
  static void drag(TFormMain& form, ui::TPoint from, int dx, int dy, int steps,
                   ui::TShiftState shift = 0, MouseButton button = MouseButton::Left) {
    ASSERT_TRUE(form.viewGroup.Picture1->userMouseDown(button, shift, from.X, from.Y));
    ui::TPoint p = from;
    // The first move already lies one step away from the press, and the release repeats the last
    // position. The whole travel is therefore steps times (dx, dy): 3 steps of (4, 4) end 12
    // pixels right and 12 down.
    for (int i = 0; i < steps; ++i) {
      p.X += dx;
      p.Y += dy;
      ASSERT_TRUE(form.viewGroup.Picture1->userMouseMove(shift, p.X, p.Y));
    }
    ASSERT_TRUE(form.viewGroup.Picture1->userMouseUp(button, shift, p.X, p.Y));
  }
  // Flat list of x, y, z per atom. Atoms count from 1 and the list from 0, so atom i starts at
  // index 3 * (i - 1), and atom 4 fills 9 to 11.
  static std::vector<double> coordinates() {
    const model::MoleculeStore& s = model::Store();
    std::vector<double> v;
    for (int i = 1; i <= s.AtomCount; ++i)
      for (double c : {s.AtomX[i], s.AtomY[i], s.AtomZ[i]}) v.push_back(c);
    return v;
  }
  // Compares index by index, so the atom count must be the same as when the earlier list was
  // taken. Shifts up to 1e-6 count as rounding, not as movement.
  static bool moved(const std::vector<double>& before) {
    const std::vector<double> now = coordinates();
    for (std::size_t i = 0; i < now.size(); ++i)
      if (std::fabs(now[i] - before[i]) > 1e-6) return true;
    return false;
  }
  // A point near the picture's corner; the tests that click here need no atom of kChain to be
  // drawn close to it.
  static constexpr ui::TPoint kEmpty{6, 6};
};

TEST_F(MouseEditingTest, APressOnAnEmptyMoleculeDoesNothing) {
  TFormMain& form = start();
  // The molecule is emptied behind the form's back, so the arrays are allocated again and the atom
  // list refreshed before the first click.
  model::ResetStore();
  model::AllocAtomArrays();
  form.RefreshAtomList();
  for (const char* mode : {"", "addH"}) {
    SCOPED_TRACE(mode);
    if (*mode) form.item(mode).SetChecked(true);
    // Set in both passes: with no mode checked, a pending step alone must not place an atom
    // either.
    form.AddAtomStep = 1;
    click(form, {100, 100});
    EXPECT_EQ(model::Store().AtomCount, 0);
    EXPECT_EQ(undoCount(), 0);
  }
}

TEST_F(MouseEditingTest, ClicksSelectAndMarkAndACtrlDragMarksARectangle) {
  TFormMain& form = start(kChain);
  click(form, at(form, 3));
  EXPECT_EQ(form.editGroup.no->Text(), "3");
  // List rows count from 0, so atom 3 is row 2.
  EXPECT_EQ(form.editGroup.List1->ItemIndex(), 2);
  click(form, at(form, 2), ui::ssCtrl);
  EXPECT_EQ(model::Store().AtomMark[2], 1);
  EXPECT_EQ(form.editGroup.no->Text(), "3");  // Ctrl marks instead of selecting
  // Ctrl+click toggles: the first click marks atom 4 and the second takes the mark off again.
  click(form, at(form, 4), ui::ssCtrl);
  click(form, at(form, 4), ui::ssCtrl);
  EXPECT_EQ(model::Store().AtomMark[4], 0);
  // A rectangle around atom 1 only: atom 2 keeps its mark.
  const ui::TPoint one = at(form, 1);
  // Starts 3 pixels up and left of the atom and travels 6 both ways, so the rectangle ends 3
  // pixels beyond it on the other side.
  drag(form, {one.X - 3, one.Y - 3}, 1, 1, 6, ui::ssCtrl);
  EXPECT_EQ(model::Store().AtomMark[1], 1);
  EXPECT_EQ(model::Store().AtomMark[2], 1);
  // A plain click clears every mark.
  click(form, kEmpty);
  EXPECT_EQ(model::Store().AtomMark[1], 0);
  EXPECT_EQ(model::Store().AtomMark[2], 0);
  EXPECT_EQ(undoCount(), 0);
}

TEST_F(MouseEditingTest, DragsRotatePanAndZoomWithoutUndoStates) {
  TFormMain& form = start(kChain);
  // Rotating, panning and zooming must keep the molecule rigid, so this distance is compared after
  // each case.
  const double bond = model::Distance3D(1, 1, 4);
  const int width = form.viewGroup.Picture1->Width();
  struct Case {
    const char* label;
    const char* mode;
    ui::TPoint from;
    int dx, dy;
    ui::TShiftState shift;
    MouseButton button;
    // Whether the stored coordinates change: a rotation turns the atoms in the store itself, while
    // panning and zooming leave them alone.
    bool turns;
    // One slider step per pixel of vertical travel, downwards positive. Five moves of dy = 2 give
    // 10; the right-button case has dy = -1 and gives -5, its sideways travel not counting.
    int zoomSteps;  // slider change
    bool pans;
  } cases[] = {
      {"free rotation", "", {50, 50}, 3, 2, 0, MouseButton::Left, true, 0, false},
      {"x axis", "rotXaxis", {50, 50}, 0, 2, 0, MouseButton::Left, true, 0, false},
      {"right strip", "", {width - 20, 50}, 0, 2, 0, MouseButton::Left, false, 10, false},
      {"right strip in a drag mode",
       "moveOne",
       {width - 20, 50},
       0,
       2,
       0,
       MouseButton::Left,
       false,
       10,
       false},
      {"right button", "", {50, 50}, 1, -1, 0, MouseButton::Right, false, -5, false},
      {"shift pans", "", {50, 50}, 2, 0, ui::ssShift, MouseButton::Left, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (*c.mode) form.item(c.mode).SetChecked(true);
    const std::vector<double> before = coordinates();
    // Read anew for each case, because the zoom and the pan of earlier cases stay in force.
    const int position = form.viewGroup.Slider1->Position();
    const int pan = form.PanOffsetX;
    drag(form, c.from, c.dx, c.dy, 5, c.shift, c.button);
    EXPECT_EQ(moved(before), c.turns);
    EXPECT_EQ(form.viewGroup.Slider1->Position() - position, c.zoomSteps);
    EXPECT_EQ(form.PanOffsetX != pan, c.pans);
    EXPECT_NEAR(model::Distance3D(1, 1, 4), bond, 1e-9);
    EXPECT_EQ(undoCount(), 0);
    // Panning with Shift must not leave the Move All item checked, or the next plain drag would
    // pan as well.
    EXPECT_FALSE(form.item("Move1").Checked());
    if (*c.mode) form.item(c.mode).SetChecked(false);
    // Back to free rotation, so that the x axis style of one case does not carry over into the
    // next.
    form.item("rotFree").Click();
  }
  // Move All pans the whole drag and is unchecked at the release.
  form.item("Move1").Click();
  const std::vector<double> before = coordinates();
  drag(form, {50, 50}, 4, 4, 3);
  EXPECT_FALSE(moved(before));
  // The 8 is what the Shift drag left, the only case in the table that pans; the 12 is this drag's
  // three steps of 4.
  EXPECT_EQ(form.PanOffsetX, 8 + 12);
}

TEST_F(MouseEditingTest, WheelAndPinchStepTheZoomSlider) {
  TFormMain& form = start(kChain);
  struct Wheel {
    // The step depends on the position before the turn: 1 up to position 10, and 5 above it. From
    // 11 one notch down therefore lands on 6, not on 10.
    int from, delta, to;
  } wheels[] = {{10, 120, 11}, {10, -120, 9}, {11, 120, 16}, {11, -120, 6}};
  for (const Wheel& w : wheels) {
    SCOPED_TRACE(std::to_string(w.from) + " " + std::to_string(w.delta));
    form.viewGroup.Slider1->SetPosition(w.from);
    ASSERT_TRUE(form.userMouseWheel(0, w.delta, 10, 10));
    EXPECT_EQ(form.viewGroup.Slider1->Position(), w.to);
  }
  // A field with the focus keeps the wheel.
  form.SetActiveControl(form.editGroup.goed1);
  form.viewGroup.Slider1->SetPosition(50);
  form.userMouseWheel(0, 120, 10, 10);
  EXPECT_EQ(form.viewGroup.Slider1->Position(), 50);
  // A click on the picture takes the focus from the field, so the same wheel turn now moves the
  // slider from 50 to 55.
  click(form, kEmpty);
  form.userMouseWheel(0, 120, 10, 10);
  EXPECT_EQ(form.viewGroup.Slider1->Position(), 55);

  // The rows run in order, each distance being judged against the one before it. From 100 to 110
  // is a tenth wider and adds 30; from 110 to 220 is too big a jump and changes nothing, yet 220
  // is remembered. That is why 198 counts as a tenth narrower and takes the 30 off again, although
  // it is wider than 110.
  struct Pinch {
    const char* label;
    int distance;
    bool begin;
    int to;
  } pinches[] = {
      {"begin", 100, true, 55},          {"wider by a tenth", 110, false, 85},
      {"doubled", 220, false, 85},       {"narrower", 198, false, 55},
      {"other gesture", 300, false, 55},
  };
  for (const Pinch& p : pinches) {
    SCOPED_TRACE(p.label);
    // An id other than igiZoom is still reported as handled, but its distance must not reach the
    // slider.
    const int id = std::string(p.label) == "other gesture" ? 260 : ui::igiZoom;
    EXPECT_TRUE(form.userGesture({id, p.distance, p.begin}));
    EXPECT_EQ(form.viewGroup.Slider1->Position(), p.to);
  }
  EXPECT_EQ(undoCount(), 0);
}

TEST_F(MouseEditingTest, AddAtomAttachesToTheNearestHeavyAtom) {
  struct Case {
    const char* label;
    std::vector<edit::testing::ZmatAtom> molecule;
    int near;       // the click lands beside this atom
    // A hydrogen is passed over for the nearest heavy atom, so the click beside atom 3 bonds to
    // atom 2. With hydrogens only, the bond goes to atom 1 even though the click is beside atom 2.
    int reference;  // the atom the new one is bonded to in the Z-matrix
  } cases[] = {
      {"beside a hydrogen", kChain, 3, 2},
      {"only hydrogens", {{"H", 0, 0, 0, 0, 0, 0}, {"H", 0.74, 0, 0, 1, 0, 0}}, 2, 1},
  };
  TFormMain& form = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The form is shared by the cases, so the undo states are cleared to let each one expect
    // exactly 1.
    model::ClearUndoRedo();
    loadMolecule(form, c.molecule);
    const int n = model::Store().AtomCount;
    form.item("addH").SetChecked(true);
    form.AddAtomStep = 1;
    const ui::TPoint p = at(form, c.near);
    // Twelve pixels off both ways: close enough for this atom to be the nearest, but not a click
    // on its centre.
    click(form, {p.X + 12, p.Y + 12});
    EXPECT_EQ(model::Store().AtomCount, n + 1);
    EXPECT_EQ(model::Store().AtomNA[n + 1], c.reference);
    EXPECT_EQ(form.editGroup.no->Text(), std::to_string(n + 1));
    EXPECT_FALSE(form.item("addH").Checked());
    EXPECT_EQ(form.AddAtomStep, 0);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(form.editGroup.List1->Items().Count(), n + 1);
  }
}

TEST_F(MouseEditingTest, ZmatrixPicksSkipEmptySpaceLaterAndPickedAtoms) {
  TFormMain& form = start(kChain);
  form.item("addAtom").SetChecked(true);
  form.AddAtomStep = 1;
  click(form, {40, 40});  // places atom 5
  ASSERT_EQ(model::Store().AtomCount, 5);
  EXPECT_EQ(form.AddAtomStep, 2);
  EXPECT_EQ(undoCount(), 1);
  // The step after each click, starting from 2. A valid pick moves it on by one, and the third one
  // ends the mode at 0. Empty space, the new atom itself and an atom already picked leave the step
  // as it is, so no atom can be its own reference or serve twice.
  struct Pick {
    const char* label;
    int atom;  // 0: empty space
    int step;
  } picks[] = {
      {"empty space", 0, 2},     {"the new atom itself", 5, 2}, {"first reference", 2, 3},
      {"the same again", 2, 3},  {"second reference", 1, 4},    {"first again", 2, 4},
      {"third reference", 3, 0},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.label);
    click(form, p.atom ? at(form, p.atom) : kEmpty);
    EXPECT_EQ(form.AddAtomStep, p.step);
  }
  // A reference to the live store, so the checks further down see the later edits too.
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomNA[5], 2);
  EXPECT_EQ(s.AtomNB[5], 1);
  EXPECT_EQ(s.AtomNC[5], 3);
  EXPECT_FALSE(form.item("addAtom").Checked());
  // The state taken when the atom was placed covers the picks as well, so one undo goes back over
  // the whole addition.
  EXPECT_EQ(undoCount(), 1);
  // Change Connectivity takes its undo state at the third pick.
  form.selectAtomInList(4);
  form.SyncSelectedAtom();
  form.item("chNANBNC").SetChecked(true);
  // Starts at 2 because the atom already exists and the placing step is skipped; the three picks
  // become the references of the selected atom 4.
  form.AddAtomStep = 2;
  for (int atom : {3, 1}) click(form, at(form, atom));
  // Two picks have changed no undo state yet, so a sequence broken off here leaves none behind.
  EXPECT_EQ(undoCount(), 1);
  click(form, at(form, 2));
  EXPECT_EQ(undoCount(), 2);
  EXPECT_EQ(s.AtomNA[4], 3);
  EXPECT_EQ(s.AtomNC[4], 2);
}

TEST_F(MouseEditingTest, MoveAtomsStaysFiniteAtTheLowestZoom) {
  TFormMain& form = start(kChain);
  form.selectAtomInList(4);
  form.SyncSelectedAtom();
  form.item("moveAtom").SetChecked(true);
  // At position 0 the zoom is 0 as well, and dividing a pixel distance by it would give infinity
  // or NaN.
  form.viewGroup.Slider1->SetPosition(0);
  EXPECT_EQ(form.viewGroup.zoom->Text(), "0");
  const double before = model::Distance3D(1, 4, 1);
  drag(form, {60, 60}, 2, 0, 3);
  // Needed beside the next check: NaN compares unequal to everything, so a broken coordinate would
  // pass as a changed distance.
  EXPECT_TRUE(std::isfinite(model::Store().AtomX[4]));
  EXPECT_NE(model::Distance3D(1, 4, 1), before);
  // One state for the whole drag, not one for each of its three moves.
  EXPECT_EQ(undoCount(), 1);
  EXPECT_FALSE(form.item("moveAtom").Checked());
}

TEST_F(MouseEditingTest, PartialRotationTurnsTheGroupAboutTheBond) {
  TFormMain& form = start(kChain);
  form.selectAtomInList(1);
  form.SyncSelectedAtom();
  form.selectAtomInList(2);
  form.SyncSelectedAtom();  // bond from no_z = 1 to no = 2
  // Puts atom 4 into the group that turns; the other atoms have to stay where they are.
  model::Store().AtomWork[4] = 1;
  form.SavedNoZ = 1;
  form.item("rotGroup2").SetChecked(true);
  // A turn about the axis through atoms 1 and 2 keeps atom 4's distance to both, so only the
  // dihedral 4-1-2-3 may change. Checking the distances and the dihedral together tells this turn
  // from any other movement.
  const double to1 = model::Distance3D(1, 4, 1), to2 = model::Distance3D(1, 4, 2);
  const double dihedral = model::CalcDihedral(1, 4, 1, 2, 3);
  drag(form, {60, 60}, 3, 3, 4);
  EXPECT_NEAR(model::Distance3D(1, 4, 1), to1, 1e-9);
  EXPECT_NEAR(model::Distance3D(1, 4, 2), to2, 1e-9);
  EXPECT_GT(std::fabs(model::CalcDihedral(1, 4, 1, 2, 3) - dihedral), 1e-3);
  EXPECT_FALSE(form.item("rotGroup2").Checked());
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  EXPECT_EQ(form.editGroup.no_z->Text(), "1");
}

// A group turned by hand, about the picked atom or about a bond, in a turned view with a cell:
// every other atom, both frames and the cell corners keep every bit.
TEST_F(MouseEditingTest, PartialRotationsLeaveTheRestToTheBit) {
  TFormMain& form = start(kChain);
  // Both frames and all cell corners as one list of numbers, so that a single exact comparison
  // covers them.
  const auto frameAndCell = [] {
    const model::MoleculeStore& s = model::Store();
    std::vector<double> v;
    for (int i = 0; i < 4; ++i)
      for (double c : {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i], s.PlotFrameX[i],
                       s.PlotFrameY[i], s.PlotFrameZ[i]})
        v.push_back(c);
    for (const auto& plane : model::CellCorner)
      for (const auto& row : plane)
        for (const model::TVector3& p : row)
          for (double c : {p.x, p.y, p.z}) v.push_back(c);
    return v;
  };
  for (const char* mode : {"rotGroup", "rotGroup2"}) {
    SCOPED_TRACE(mode);
    // Centring would move every atom after the edit, as the user asked.
    form.item("Center").SetChecked(false);
    loadMolecule(form, kChain);
    model::MDCellSet = true;
    model::MDCellOrigin = {-1.5, 0.25, 2.0};
    model::MDCellVectors = {{{12.3, 0, 0}, {1.1, 9.7, 0}, {0.4, -0.8, 8.9}}};
    model::MakeCellCorners();
    // Uneven angles leave coordinates with long fractions. Turning the whole molecule there and
    // back would then show up in the last bits, which round starting values could hide.
    model::RotateAtoms(-37, 58, 121);
    form.selectAtomInList(1);
    form.SyncSelectedAtom();
    form.selectAtomInList(2);
    form.SyncSelectedAtom();
    model::MoleculeStore& s = model::Store();
    // Sets the flag of atom 4 and clears all others, so nothing left from the pass before widens
    // the group.
    for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = i == 4 ? 1 : 0;
    form.SavedNoZ = 1;
    form.item(mode).SetChecked(true);
    const std::vector<double> before = coordinates(), frameBefore = frameAndCell();
    drag(form, {60, 60}, 3, 3, 4);
    const std::vector<double> after = coordinates();
    for (std::size_t i = 0; i < before.size(); ++i) {
      // Three numbers per atom: indexes 9 to 11 give 9 / 3 + 1 = 4, the turned atom, which is left
      // out here. The rest is compared exactly, without a tolerance.
      if (i / 3 + 1 != 4) {
        EXPECT_EQ(after[i], before[i]) << "atom " << i / 3 + 1;
      }
    }
    // Atom 4 must really have turned, or a drag that did nothing would pass the checks above. One
    // changed coordinate is enough.
    EXPECT_TRUE(after[9] != before[9] || after[10] != before[10] || after[11] != before[11]);
    EXPECT_EQ(frameAndCell(), frameBefore);
  }
  // The flag is global and would otherwise give later tests a cell.
  model::MDCellSet = false;
}

TEST_F(MouseEditingTest, RightClickOnAnAtomReplacesOrDeletesIt) {
  TFormMain& form = start(kChain);
  std::vector<std::string> ran;
  // These handlers only note their names, so the test sees which command ran, and in what order.
  ui::OnClick(form.item("MenuDeleteAtom"), [&] { ran.push_back("delete"); });
  ui::OnClick(form.item("addTemp"), [&] { ran.push_back("replace"); });
  click(form, at(form, 3), 0, MouseButton::Right);
  click(form, at(form, 3), ui::ssShift, MouseButton::Right);
  // The press is the same as in the plain right click above, so only the movement after it can
  // tell a zoom from a replacement. This drag must add no third entry.
  drag(form, at(form, 3), 0, 2, 3, 0, MouseButton::Right);  // zooms instead
  const std::vector<std::string> expected = {"replace", "delete"};
  EXPECT_EQ(ran, expected);
}

TEST_F(MouseEditingTest, ADragEndsItsModeAndTheRotationStyleStays) {
  TFormMain& form = start(kChain);
  form.selectAtomInList(4);
  form.SyncSelectedAtom();
  // Gives the group modes in the loop below an atom to act on.
  model::Store().AtomWork[4] = 1;
  form.item("rotYaxis").Click();
  for (const char* mode : {"changeDihed", "moveAtom", "Move1", "rotGroup", "rotGroup2", "movGroup",
                           "moveOne", "ZRotGroup"}) {
    SCOPED_TRACE(mode);
    form.item(mode).SetChecked(true);
    drag(form, {60, 60}, 2, -1, 3);
    EXPECT_FALSE(form.item(mode).Checked());
    // The rotation style is a lasting choice, unlike the edit modes, which are over with one drag.
    EXPECT_TRUE(form.item("rotYaxis").Checked());
  }
  // Change Dihedral: a degree per pixel, right and up increase it.
  form.item("changeDihed").SetChecked(true);
  // Read after the loop, whose own Change Dihedral pass has already altered the angle. Three moves
  // of (2, -1) go 6 right and 3 up, which makes 9 degrees.
  const double before = model::Store().AtomGeo[3][4];
  drag(form, {60, 60}, 2, -1, 3);
  EXPECT_NEAR(model::Store().AtomGeo[3][4], before + 9, 1e-3);  // shown to 4 decimals
}

TEST_F(MouseEditingTest, OtherWindowsHearTheView) {
  TFormMain& form = start(kChain);
  std::vector<int> nmr;
  std::vector<std::string> angles;
  // A reference to the global hooks. The functions set below hold references to this test's local
  // variables, so they must be cleared before the test returns.
  edit::EditWindowHooks& hooks = edit::editWindowHooks();
  hooks.nmrShowing = [] { return true; };
  hooks.nmrSelectAtom = [&](int atom) { nmr.push_back(atom); };
  hooks.setPlotAngles = [&](const std::string& x, const std::string& y, const std::string& z) {
    angles = {x, y, z};
  };
  model::editHost().polymerDialogShown = true;
  click(form, at(form, 3));
  pick(form, 2);
  // Both ways of selecting, the click in the picture and the pick of atom 2, must reach the
  // window, once each and in order.
  EXPECT_EQ(nmr, (std::vector<int>{3, 2}));
  EXPECT_EQ(model::editHost().nend, "2");
  form.item("impGaussMO").SetChecked(true);
  model::ResetPlotFrame();  // as a loaded plot has it
  drag(form, {60, 60}, 0, 3, 2);
  ASSERT_EQ(angles.size(), 3u);
  // The plot window hears the plot frame's angles; with no map drawn yet the view goes on
  // drawing the molecule, which takes its own angles from the view frame.
  model::CalcPlotFrameAngles();
  // The angles travel as text with a decimal point; the tight tolerance asks for nearly all digits
  // of the number to survive.
  EXPECT_NEAR(model::StrToFloatDot(angles[0]), model::Store().ViewAngleX, 1e-12);
  EXPECT_NE(model::Store().ViewAngleX, 0);  // the plot frame turned with the molecule
  EXPECT_NE(form.toolGroup.debug->Text().find("ang " + angles[0] + " "), std::string::npos);
  hooks = {};
  model::editHost() = {};
}

TEST_F(MouseEditingTest, BigMoleculesMoveAsFlatDiscs) {
  TFormMain& form = start(kChain);
  // Fills a 25-column grid, 0.4 apart, with carbons 5 to 600. Columns and rows both run from -5 to
  // 4.6.
  for (int i = 5; i <= 600; ++i) model::addAtom("C", 6, (i % 25) * 0.4 - 5, (i / 25) * 0.4 - 5, 0);
  form.RefreshAtomList();
  // The shaded ball's darkest ring: the BS2 model has it, the flat BS1 disc does not.
  const ui::TColor dark =
      ui::RGB(model::ElementRGB[1][6] * 7 / 10, model::ElementRGB[2][6] * 7 / 10,
              model::ElementRGB[3][6] * 7 / 10);
  // Looks for that one exact colour anywhere in the drawn image.
  auto shaded = [&] {
    for (const ui::TColor c : form.Image2.pixels())
      if (c == dark) return true;
    return false;
  };
  // Sent one by one instead of through drag, because the image has to be looked at between the
  // press, the move and the release.
  ASSERT_TRUE(form.viewGroup.Picture1->userMouseDown(MouseButton::Left, 0, 60, 60));
  EXPECT_TRUE(shaded());  // the press draws the chosen model
  ASSERT_TRUE(form.viewGroup.Picture1->userMouseMove(0, 62, 61));
  EXPECT_FALSE(shaded());
  ASSERT_TRUE(form.viewGroup.Picture1->userMouseUp(MouseButton::Left, 0, 62, 61));
  // The release must draw the chosen model again, so the flat discs last only while the mouse
  // moves.
  EXPECT_TRUE(shaded());
}

TEST_F(MouseEditingTest, DebugButtonShowsTheHiddenFields) {
  TFormMain& form = start(kChain);
  EXPECT_FALSE(form.editGroup.no_z->Visible());
  ASSERT_TRUE(form.crystalGroup.Button1->userClick());
  EXPECT_TRUE(form.editGroup.no_z->Visible());
  EXPECT_TRUE(form.editGroup.no_temp->Visible());
  EXPECT_EQ(form.toolGroup.debug->Visible(), true);
  // The same button works as a toggle, so a second click hides the fields again.
  ASSERT_TRUE(form.crystalGroup.Button1->userClick());
  EXPECT_FALSE(form.editGroup.no_z3->Visible());
}

}  // namespace
