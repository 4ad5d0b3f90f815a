/*
 * Drives the polymer dialog on small molecules and checks the atoms, bonds, undo history and files
 * it leaves. The fixture plays the main window: the dialog asks it for the selected atoms through
 * host callbacks, while grow() fills in a unit and a degree and clicks add1. The undo stack and
 * the edit host are process-wide, so SetUp gives them fresh values and TearDown restores or clears
 * them. A test that starts from a molecule must set no before it clicks, because the dialog reads
 * the selection through the callbacks.
 */
#include "mdtools/forms/form_add_polymer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdtools/forms/tests/polymer_form_fixture.h"
#include "model/edit_host.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "model/tests/shown_state.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

class AddPolymerTest : public testing::PolymerFormTest {
 protected:
  void SetUp() override {
    PolymerFormTest::SetUp();
    // The undo folder is a scratch one for the length of a test. The store keeps the path in its
    // own UndoFolder field, so both must change together, and the folder exists before undo is
    // cleared and enabled.
    m_stack = model::StackPath;
    model::StackPath = work.file("stack");
    model::Store().UndoFolder = model::StackPath;
    std::filesystem::create_directories(model::StackPath);
    model::ClearUndoRedo();
    model::EnableUndo();
    model::editHost() = {};
    form = &app->CreateForm<TFormAddPolymer>();
    form->host.no = [this] { return no; };
    form->host.no_z = [this] { return noZ; };
    form->host.setFields = [this](int a, int b) {
      no = a;
      noZ = b;
    };
    // Atoms count from 1 but CurAtomIndex from 0: selecting atom 25 sets no to 25 and CurAtomIndex
    // to 24.
    form->host.selectAtom = [this](int atom) {
      no = atom;
      model::Store().CurAtomIndex = atom - 1;
    };
  }
  // Undo is cleared while StackPath still names the scratch folder, so the clearing is not done
  // under the restored path.
  void TearDown() override {
    model::ClearUndoRedo();
    model::StackPath = m_stack;
    model::Store().UndoFolder = model::StackPath;
    model::editHost() = {};
    PolymerFormTest::TearDown();
  }
  // The carbon is atom 1 at the origin; hydrogens 2 to 5 sit at tetrahedron corners, 0.629 *
  // sqrt(3) = about 1.09 away. Tests rely on this numbering when they pick atom 5 as the chain
  // end.
  static void methane() {
    model::addAtom("C", 6, 0, 0, 0);
    model::addAtom("H", 1, 0.629, 0.629, 0.629);
    model::addAtom("H", 1, -0.629, -0.629, 0.629);
    model::addAtom("H", 1, -0.629, 0.629, -0.629);
    model::addAtom("H", 1, 0.629, -0.629, -0.629);
    for (int h = 2; h <= 5; ++h) model::addBond(1, h, 1);
  }
  // Bonds joining a carbon to a carbon.
  static int carbonBonds() {
    const model::MoleculeStore& s = model::Store();
    int n = 0;
    for (int b = 1; b <= s.BondCount; ++b)
      n += s.AtomElement[s.BondAtom1[b]] == 6 && s.AtomElement[s.BondAtom2[b]] == 6;
    return n;
  }
  // The ASSERT leaves only grow(), not the calling test. userClick() is also true for a degree the
  // dialog refuses, so success here does not mean that atoms were added.
  void grow(const char* degree) {
    form->Show();
    form->find<ui::ComboBox>("parts1").SetText("-CH2");
    form->degpolym->SetText(degree);
    ASSERT_TRUE(form->find<ui::Button>("add1").userClick());
  }

  TFormAddPolymer* form = nullptr;
  int no = 0, noZ = 0;
  std::string m_stack;
};

TEST_F(AddPolymerTest, GrowsTenUnitsAsOneUndoStep) {
  ui::testing::ExpectWellFormed(*form);
  EXPECT_TRUE(form->StayOnTop());
  methane();
  no = 5;
  grow("10");
  const model::MoleculeStore& s = model::Store();
  // Each unit adds two atoms and two bonds net, as it takes the place of the end hydrogen: 5 + 10
  // * 2 = 25 atoms and 4 + 10 * 2 = 24 bonds. The new chain end is the last atom, 25.
  EXPECT_EQ(s.AtomCount, 25);
  EXPECT_EQ(s.BondCount, 24);
  EXPECT_EQ(carbonBonds(), 10);
  EXPECT_EQ(form->stendLabel->Caption(), "End");
  EXPECT_EQ(form->nend->Text(), "25");
  EXPECT_EQ(model::SuspendUpdates, 0);
  EXPECT_TRUE(model::Store().UndoEnabled);
  EXPECT_TRUE(model::editHost().polymerDialogShown);
  // A single undo has to take back all ten units, not just the last one.
  ASSERT_TRUE(model::UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 5);
  EXPECT_EQ(s.BondCount, 4);
  form->Close();
  EXPECT_FALSE(model::editHost().polymerDialogShown);
}

TEST_F(AddPolymerTest, AFirstUnitReadWholeGetsItsOwnRange) {
  // An empty window: the first unit is the parts file itself (four atoms), the others add
  // two each in place of the chain-end hydrogen.
  grow("10");
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 4 + 9 * 2);
  EXPECT_EQ(s.BondCount, 3 + 9 * 2);
  // Ten units make nine carbon-carbon bonds, since the first has no chain to join.
  EXPECT_EQ(carbonBonds(), 9);
  ASSERT_TRUE(model::UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 0);
}

TEST_F(AddPolymerTest, ADegreeThatIsNoNumberChangesNothing) {
  methane();
  no = 5;
  for (const char* degree : {"ten", "0", ""}) {
    SCOPED_TRACE(degree);
    dialogs.answerMessage(ui::mrOk);
    grow(degree);
    // The message repeats the text as typed, so the empty degree leaves nothing after the colon.
    EXPECT_EQ(newMessages(),
              std::vector<std::string>{"Invalid Degree of Polymer: " + std::string(degree)});
    EXPECT_EQ(model::Store().AtomCount, 5);
    // A refusal must leave no undo step, no pending suspension of updates and undo still on.
    EXPECT_EQ(model::Store().UndoCount, 0);
    EXPECT_EQ(model::SuspendUpdates, 0);
    EXPECT_TRUE(model::Store().UndoEnabled);
  }
  // The main window's clicks reach the chain-end field.
  model::editHost().nend = "3";
  form->NendChanged();
  EXPECT_EQ(form->nend->Text(), "3");
}

TEST_F(AddPolymerTest, MonomerSavesTheUnitWithItsMol2CopyAndKeepsTheMolecule) {
  methane();
  form->Show();
  no = 5;
  noZ = 2;
  std::vector<double> before;
  for (int i = 1; i <= 5; ++i)
    for (int k = 1; k <= 3; ++k) before.push_back(model::Store().AtomCoord[k][i]);
  int saved = 0, restored = 0;
  form->host.saveAtomFields = [&] { ++saved; };
  form->host.restoreAtomFields = [&] { ++restored; };
  const std::string unit = program.file("unit");
  model::hooks().chooseSaveFile = [&](const std::string&, const std::string&, const std::string&) {
    return unit;
  };
  ASSERT_TRUE(form->find<ui::Button>("monomer").userClick());
  // The hook is global and its lambda refers to the local unit, so it must not outlive this test.
  model::hooks().chooseSaveFile = nullptr;
  EXPECT_TRUE(std::filesystem::exists(unit + ".xjy"));
  EXPECT_TRUE(std::filesystem::exists(unit + ".mol2"));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(restored, 1);
  std::vector<double> after;
  for (int i = 1; i <= 5; ++i)
    for (int k = 1; k <= 3; ++k) after.push_back(model::Store().AtomCoord[k][i]);
  // The sizes are compared first because the loop below indexes both vectors by the length of
  // after.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-6) << i;
}

// The unit is written in the frame of its head atom, but the molecule on screen, off the
// origin and turned, keeps every bit of every coordinate, its view angles and its anchor;
// atom 1 is not the head, so a turn back onto the anchor would have moved the whole molecule.
TEST_F(AddPolymerTest, MonomerSaveLeavesTheMoleculeToTheBit) {
  methane();
  model::RotateAtoms(23.7, -41.3, 67.9);
  model::ShiftAtomsBack(-3.1, 2.2, -1.4);
  // The angles the view's frame now gives, as a redraw takes them.
  model::CalcViewAngles();
  form->Show();
  no = 5;
  noZ = 2;
  // Compared below with exact equality, unlike the 1e-6 tolerance of the test above, so a rotation
  // there and back that only rounds differently fails.
  const std::vector<double> before = model::testing::ShownState();
  const std::string unit = program.file("turned");
  model::hooks().chooseSaveFile = [&](const std::string&, const std::string&, const std::string&) {
    return unit;
  };
  ASSERT_TRUE(form->find<ui::Button>("monomer").userClick());
  model::hooks().chooseSaveFile = nullptr;
  ASSERT_TRUE(std::filesystem::exists(unit + ".xjy"));
  EXPECT_EQ(model::testing::ShownState(), before);
}

}  // namespace
}  // namespace mdtools
