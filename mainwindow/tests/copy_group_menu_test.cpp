// Copy Group played on the main window: the dialog, the copies and their undo step.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mainwindow/edit/copy_group.h"

#include "mainwindow/form_copy_group.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/store_molecules.h"
#include "model/store_snapshot.h"
#include "model/vector3.h"
#include "model/view_frame.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace {

using edit::testing::distance;
using edit::testing::ZmatAtom;
using mainwindow::TFormMain;

// Each row gives a symbol, a bond length, an angle, a dihedral and the three atoms they refer to.
// The third row puts a hydrogen 0.96 from atom 1, at 104.5 degrees to atom 2.
const std::vector<ZmatAtom> kWater = {
    {"O", 0, 0, 0, 0, 0, 0}, {"H", 0.96, 0, 0, 1, 0, 0}, {"H", 0.96, 104.5, 0, 1, 2, 0}};

// Everything a turn of the whole store moves: the atoms, both frames and the cell corners.
struct CopyTurnedState {
  std::vector<model::TVector3> atoms;
  std::vector<double> frames;
  model::CellCorners corners;
};

CopyTurnedState copyTurnedState() {
  const model::MoleculeStore& s = model::Store();
  CopyTurnedState t;
  // The store's arrays count from 1 and the vector from 0, so atom i lands in atoms[i - 1]; the
  // comparisons below rely on that shift.
  for (int i = 1; i <= s.AtomCount; ++i) t.atoms.push_back({s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
  // Four rows of three view and three plot numbers make 24 values, so one comparison of the vector
  // covers both frames.
  for (int i = 0; i < 4; ++i)
    t.frames.insert(t.frames.end(), {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i],
                                     s.PlotFrameX[i], s.PlotFrameY[i], s.PlotFrameZ[i]});
  t.corners = model::CellCorner;
  return t;
}

class CopyGroupMenuTest : public mainwindow::testing::EditFormFixture {
 protected:
  // start() makes the main window alone, so the dialog that the menu item shows has to be created
  // here as well.
  TFormMain& startWater() {
    TFormMain& form = start(kWater);
    app->CreateForm<mainwindow::TFormCopyGroup>();
    // The whole molecule from atom 1, nothing to stop at.
    form.editGroup.no_z->SetText("0");
    return form;
  }
  // The dialog is answered with these texts (nothing: left as they are) and OK or Cancel.
  void answerDialog(std::vector<std::pair<const char*, const char*>> texts, bool ok = true) {
    // The answer is registered before the menu click, because the click runs the dialog modally.
    // The lambda takes copies of its arguments since it runs after this function has returned.
    app->headlessLoop().onModal([texts, ok](ui::Form& f) {
      auto& dialog = dynamic_cast<mainwindow::TFormCopyGroup&>(f);
      for (const auto& [name, text] : texts) {
        auto& edit = dialog.find<ui::Edit>(name);
        // The field is entered and left around the change, as a user would do it, so that handlers
        // tied to those events take part.
        edit.userEnter();
        edit.userSetText(text);
        edit.userExit();
      }
      dialog.find<ui::Button>(ok ? "ButtonOK" : "ButtonCancel").userClick();
    });
  }
  // A chain with hydrogens, out of its plane, with a cell, turned in the view and moved off atom
  // 1's anchor, centring off.
  static void loadTurned(TFormMain& form, const std::array<double, 3>& angles) {
    const std::vector<ZmatAtom> atoms = {
        {"C", 0, 0, 0, 0, 0, 0},          {"C", 1.54, 0, 0, 1, 0, 0},
        {"O", 1.43, 109.5, 0, 2, 1, 0},   {"H", 1.09, 109.5, 60, 1, 2, 3},
        {"H", 0.96, 108.0, 175, 3, 2, 1}, {"C", 1.52, 111.0, -65, 2, 1, 3}};
    // This has to come before loadMolecule, which copies the item's check mark into the store's
    // CentreAtOrigin.
    form.item("Center").SetChecked(false);
    loadMolecule(form, atoms);
    form.editGroup.no_z->SetText("0");
    // Both frames and the anchor are set while the molecule is still unturned, and the cell
    // corners are made from the vectors before RotateAtoms, so that the turn applies to all of
    // them together.
    model::ResetViewFrame();
    model::ResetPlotFrame();
    model::SaveAtom1Anchor();
    model::MDCellSet = true;
    model::MDCellOrigin = {-1.5, 0.25, 2.0};
    model::MDCellVectors = {{{12.3, 0, 0}, {1.1, 9.7, 0}, {0.4, -0.8, 8.9}}};
    model::MakeCellCorners();
    model::RotateAtoms(angles[0], angles[1], angles[2]);
    model::ShiftAtomsBack(0.37, -1.21, 0.83);
  }
};

TEST_F(CopyGroupMenuTest, DefaultsCopyTheWaterOnce) {
  TFormMain& form = startWater();
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  answerDialog({});
  form.item("copyGroup").Click();
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 6);
  EXPECT_EQ(model::CountMolecules(), 2);
  // Copies are appended behind the originals in the same order, so the copy of atom k is atom k +
  // 3, and the default step puts it 5.0 away.
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(distance(k, k + 3), 5.0, 1e-6);
  EXPECT_EQ(form.editGroup.List1->Items().Count(), 6);
  // This clicks Undo, so it has to stay the last check on the copied molecule.
  expectOneUndoStep(form, before, 0);
}

TEST_F(CopyGroupMenuTest, CountsStepsAndRefusals) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> texts;
    bool ok;
    int atoms;  // afterwards; 3 when nothing changed
    const char* message;
  };
  // The numbers count positions with the original included, and the default is 2 along x: 3 atoms
  // at 2 x 2 x 2 positions make 24, at 2 x 2 x 1 they make 12. The refused case asks for 3 x 1000
  // x 1000 x 1000 = 3000000000 atoms, more than a 32-bit int holds, so the count in the message
  // needs a wider type.
  const Case cases[] = {
      {"two in each direction", {{"EditNumberY", "2"}, {"EditNumberZ", "2"}}, true, 24, ""},
      {"comma steps in a dot locale",
       {{"EditDiffX", "5,0"}, {"EditDiffY", "5,0"}, {"EditNumberY", "2"}, {"EditNumberZ", "1"}},
       true,
       12,
       ""},
      {"no positions", {{"EditNumberX", "0"}}, true, 3, ""},
      {"cancelled", {}, false, 3, ""},
      {"too many",
       {{"EditNumberX", "1000"}, {"EditNumberY", "1000"}, {"EditNumberZ", "1000"}},
       true,
       3,
       "Too many atoms: 3000000000 (at most 5000000)"},
  };
  TFormMain& form = startWater();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    loadMolecule(form, kWater);
    form.editGroup.no_z->SetText("0");
    // Read after the load, so that whatever loading does to the undo count stays out of the
    // comparison.
    const int undoBefore = undoCount();
    answerDialog(c.texts, c.ok);
    // The refusal box opens during the click, so its answer must already be waiting.
    if (*c.message) dialogs.answerMessage(ui::mrOk);
    form.item("copyGroup").Click();
    EXPECT_EQ(model::Store().AtomCount, c.atoms);
    // OK without a message adds one undo state. That includes "no positions", where the state is
    // added although the molecule keeps its 3 atoms.
    EXPECT_EQ(undoCount(), undoBefore + (c.ok && !*c.message ? 1 : 0));
    if (*c.message) {
      EXPECT_EQ(dialogs.messages().back(), c.message);
    }
  }
  // "5,0" fell back to 5.0 along x and 0 along y: the second row sits on the first.
  loadMolecule(form, kWater);
  form.editGroup.no_z->SetText("0");
  answerDialog({{"EditDiffX", "5.0"},
                {"EditDiffY", "5,0"},
                {"EditNumberX", "1"},
                {"EditNumberY", "2"},
                {"EditNumberZ", "1"}});
  form.item("copyGroup").Click();
  ASSERT_EQ(model::Store().AtomCount, 6);
  // The grid is 1 x 2 x 1, so atom 4 is the copy of atom 1, and with a y step of 0 the two
  // coincide.
  EXPECT_NEAR(distance(1, 4), 0.0, 1e-6);
}

TEST_F(CopyGroupMenuTest, ModesAndMarks) {
  TFormMain& form = startWater();
  // Another mode on: nothing, not even the dialog.
  form.item("movGroup").Click();
  // Counted after the other mode was switched on, so that the check covers the copyGroup click
  // alone.
  const int undoBefore = undoCount();
  form.item("copyGroup").Click();
  EXPECT_EQ(undoCount(), undoBefore);
  // The second click leaves the mode again; until then copyGroup does nothing.
  form.item("movGroup").Click();
  // A marked hydrogen is the group: one hydrogen more, hanging on the oxygen.
  model::Store().AtomMark[3] = 1;
  // The x number keeps its default of 2, so the grid has 2 x 1 x 1 positions: one copy of the one
  // marked atom, 3 + 1 = 4.
  answerDialog({{"EditDiffX", "0.5"}, {"EditNumberY", "1"}, {"EditNumberZ", "1"}});
  form.item("copyGroup").Click();
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 4);
  EXPECT_EQ(s.AtomSymbol[4], "H");
  // The oxygen is outside the group, so the copied hydrogen keeps the reference atom of its
  // original, atom 3.
  EXPECT_EQ(s.AtomNA[4], 1);
}

// Each view is played twice from the same start: first by turning the store out of the view,
// copying and turning back, then by the menu command. The copies must agree within 1e-9, while the
// original atoms, the frames and the cell corners must not change in the last bit.
TEST_F(CopyGroupMenuTest, TurnedViewKeepsTheOriginalAtomsToTheBit) {
  TFormMain& form = startWater();
  // These numbers must match the dialog texts further down. The grid has 2 x 2 x 1 = 4 positions,
  // hence the 4 * n0 atoms expected there.
  const edit::CopyGrid grid{3.0, 4.5, -2.0, 2, 2, 1};
  const std::array<double, 3> views[] = {
      {30, 40, 50}, {-120, 75, 10}, {90, 0, 0}, {170, -89, 200}, {0, 0, 33.3}};
  for (const auto& view : views) {
    SCOPED_TRACE(::testing::Message() << view[0] << " " << view[1] << " " << view[2]);
    // Where the copies went when the whole store was turned out of the view and back.
    loadTurned(form, view);
    const int n0 = model::Store().AtomCount;
    (void)model::MarkGroup(0, 1);
    // The view angles are worked out before the store is unrotated, and the copying happens
    // between the two turns, so the grid steps run along the unturned axes.
    model::CalcViewAngles();
    model::UnrotateMolecule();
    (void)edit::CopyMarkedGroup(grid);
    model::RotateMoleculeToView(1);
    // Coordinates and references are copied out here because the next loadTurned overwrites the
    // same store.
    const CopyTurnedState turnedBack = copyTurnedState();
    std::vector<std::array<int, 3>> references;
    for (int n = n0 + 1; n <= model::Store().AtomCount; ++n)
      references.push_back(
          {model::Store().AtomNA[n], model::Store().AtomNB[n], model::Store().AtomNC[n]});

    loadTurned(form, view);
    const CopyTurnedState before = copyTurnedState();
    answerDialog({{"EditDiffX", "3.0"},
                  {"EditDiffY", "4.5"},
                  {"EditDiffZ", "-2.0"},
                  {"EditNumberX", "2"},
                  {"EditNumberY", "2"},
                  {"EditNumberZ", "1"}});
    form.item("copyGroup").Click();
    const model::MoleculeStore& s = model::Store();
    ASSERT_EQ(s.AtomCount, 4 * n0);
    const CopyTurnedState after = copyTurnedState();
    // EXPECT_EQ compares the doubles exactly; a turn there and back would leave rounding
    // differences and fail.
    for (int i = 1; i <= n0; ++i) {
      EXPECT_EQ(after.atoms[i - 1].x, before.atoms[i - 1].x) << "atom " << i;
      EXPECT_EQ(after.atoms[i - 1].y, before.atoms[i - 1].y) << "atom " << i;
      EXPECT_EQ(after.atoms[i - 1].z, before.atoms[i - 1].z) << "atom " << i;
    }
    EXPECT_EQ(after.frames, before.frames);
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        for (int c = 0; c < 2; ++c) {
          const model::TVector3 p = after.corners[a][b][c], q = before.corners[a][b][c];
          EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << "corner " << a << b << c;
        }
    for (int n = n0 + 1; n <= s.AtomCount; ++n) {
      const model::TVector3& p = after.atoms[n - 1];
      // With n0 = 6 the first copy is atom 7, found at atoms[6] and at references[0].
      const model::TVector3& q = turnedBack.atoms[n - 1];
      EXPECT_NEAR(p.x, q.x, 1e-9) << "copy " << n;
      EXPECT_NEAR(p.y, q.y, 1e-9) << "copy " << n;
      EXPECT_NEAR(p.z, q.z, 1e-9) << "copy " << n;
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ((std::array<int, 3>{s.AtomNA[n], s.AtomNB[n], s.AtomNC[n]}), references[n - n0 - 1])
          << "copy " << n;
    }
  }
  // The cell flag is global and outlives the test, so it is cleared for the tests that follow in
  // the same process.
  model::MDCellSet = false;
}

}  // namespace
