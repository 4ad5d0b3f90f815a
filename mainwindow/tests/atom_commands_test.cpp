// The atom and bond commands of the Edit menus, played on the main window.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/edit/undo_discipline.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/store_snapshot.h"
#include "model/tests/shown_state.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace {

using edit::testing::distance;
using edit::testing::ZmatAtom;
using mainwindow::TFormMain;

const std::vector<ZmatAtom> kEthane = {
    {"C", 0, 0, 0, 0, 0, 0},           {"C", 1.54, 0, 0, 1, 0, 0},
    {"H", 1.09, 109.5, 0, 2, 1, 0},    {"H", 1.09, 109.5, 120, 2, 1, 3},
    {"H", 1.09, 109.5, -120, 2, 1, 3}, {"H", 1.09, 109.5, 60, 1, 2, 3},
    {"H", 1.09, 109.5, 180, 1, 2, 3},  {"H", 1.09, 109.5, -60, 1, 2, 3},
};

class AtomCommandsTest : public mainwindow::testing::EditFormFixture {};

TEST_F(AtomCommandsTest, DeletingTheOnlyAtomAsksFirst) {
  TFormMain& form = start({{"C", 0, 0, 0, 0, 0, 0}});
  dialogs.answerMessage(ui::mrNo);
  form.item("MenuDeleteAtom").Click();
  EXPECT_EQ(model::Store().AtomCount, 1);
  EXPECT_EQ(undoCount(), 0);
  dialogs.answerMessage(ui::mrYes);
  form.item("MenuDeleteAtom").Click();
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"Delete OK?", "Delete OK?"}));
  EXPECT_EQ(model::Store().AtomCount, 0);
  EXPECT_EQ(form.editGroup.List1->Items().Count(), 0);
  EXPECT_EQ(undoCount(), 1);
}

TEST_F(AtomCommandsTest, AMethylCarbonBecomesAHydrogenWithoutItsHydrogens) {
  TFormMain& form = start(kEthane);
  pick(form, 1);
  pick(form, 2);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  form.item("MenuDeleteAtom").Click();
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(model::Store().AtomCount, 5);
  EXPECT_EQ(count("C"), 1);
  EXPECT_EQ(count("H"), 4);
  EXPECT_EQ(model::Store().AtomSymbol[2], "H");
  EXPECT_NEAR(distance(1, 2), cov("C") + cov("H"), 1e-6);
  expectOneUndoStep(form, before, 0);
}

TEST_F(AtomCommandsTest, AHydrogenGoesWithoutAQuestion) {
  TFormMain& form = start(kEthane);
  pick(form, 8);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  form.item("MenuDeleteAtom").Click();
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(model::Store().AtomCount, 7);
  EXPECT_EQ(count("H"), 5);
  EXPECT_EQ(model::Store().BondCount, 6);
  expectOneUndoStep(form, before, 0);
}

TEST_F(AtomCommandsTest, AReferencedAtomRegeneratesOrIsHeld) {
  TFormMain& form = start();
  pick(form, 5);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  // Held connectivity refuses without a question about the atom's bonds being asked twice.
  form.item("keepZmat").Click();
  ASSERT_TRUE(form.item("keepZmat").Checked());
  dialogs.answerMessage(ui::mrYes);
  dialogs.answerMessage(ui::mrOk);
  form.item("MenuDeleteAtom").Click();
  EXPECT_EQ(dialogs.messages(),
            (std::vector<std::string>{"5C Delete OK?", "Unable to delete the atom."}));
  EXPECT_TRUE(model::TakeStoreSnapshot() == before);
  EXPECT_EQ(undoCount(), 0);
  // A No keeps the atom.
  form.item("keepZmat").Click();
  dialogs.answerMessage(ui::mrNo);
  form.item("MenuDeleteAtom").Click();
  EXPECT_TRUE(model::TakeStoreSnapshot() == before);
  dialogs.answerMessage(ui::mrYes);
  form.item("MenuDeleteAtom").Click();
  EXPECT_EQ(model::Store().AtomCount, 9);
  // Every atom refers to earlier atoms only.
  for (int i = 2; i <= 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(model::Store().AtomNA[i], i);
    EXPECT_GE(model::Store().AtomNA[i], 1);
  }
  expectOneUndoStep(form, before, 0);
}

TEST_F(AtomCommandsTest, DeleteBondLowersTheOrderWithMultipleBondsShown) {
  struct Case {
    const char* label;
    bool multiBonds;
    std::vector<int> typesAfterEach;  // 0 = gone
  };
  const Case cases[] = {
      {"multiple bonds shown", true, {2, 4, 1, 0}},
      {"single bonds only", false, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TFormMain& form = start();
    form.item("MultiBonds").SetChecked(c.multiBonds);
    pick(form, 1);
    pick(form, 2);
    const int bonds = model::Store().BondCount;
    model::Store().BondType[model::FindBond(1, 2)] = 3;
    int undo = undoCount();
    for (int type : c.typesAfterEach) {
      form.item("delBond").Click();
      EXPECT_EQ(undoCount(), ++undo);
      const int k = model::FindBond(1, 2);
      EXPECT_EQ(k == 0 ? 0 : model::Store().BondType[k], type);
    }
    EXPECT_EQ(model::Store().BondCount, bonds - 1);
    // No bond left: nothing happens.
    form.item("delBond").Click();
    EXPECT_EQ(undoCount(), undo);
  }
}

TEST_F(AtomCommandsTest, ChangeElementKeepsAStandardBondStandard) {
  struct Case {
    const char* label;
    const char* symbol;
    double lengthBefore;
    double expected;  // < 0: the covalent sum with chlorine
  };
  const Case cases[] = {
      {"standard bond to chlorine", "Cl", 1.54, -1},
      {"stretched bond kept", "Cl", 2.6, 2.6},
      {"unknown symbol", "Qq", 1.54, 1.54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<ZmatAtom> atoms = mainwindow::testing::carbonChain();
    atoms.back().length = c.lengthBefore;
    TFormMain& form = start(atoms);
    pick(form, 10);
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    form.editGroup.AtomCombo->SetText(c.symbol);
    form.item("changeElement").Click();
    EXPECT_NEAR(distance(9, 10), c.expected < 0 ? cov("C") + cov("Cl") : c.expected, 1e-6);
    EXPECT_EQ(model::Store().AtomCount, 10);
    expectOneUndoStep(form, before, 0);
  }
}

TEST_F(AtomCommandsTest, ModeRefusals) {
  TFormMain& form = start();
  pick(form, 3);
  form.item("changeDihed").Click();
  EXPECT_FALSE(form.item("changeDihed").Checked());
  EXPECT_EQ(undoCount(), 0);
  pick(form, 1);
  dialogs.answerMessage(ui::mrOk);
  form.item("moveAtom").Click();
  EXPECT_FALSE(form.item("moveAtom").Checked());
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"Unable to move the origin."}));
  // Another mode refuses the bond and atom commands.
  pick(form, 4);
  form.item("changeDihed").Click();
  ASSERT_TRUE(form.item("changeDihed").Checked());
  const int undo = undoCount();
  const model::StoreSnapshot during = model::TakeStoreSnapshot();
  for (const char* name : {"MenuDeleteAtom", "addBond", "delBond", "excAtom"}) {
    SCOPED_TRACE(name);
    form.item(name).Click();
    EXPECT_EQ(undoCount(), undo);
    EXPECT_TRUE(model::TakeStoreSnapshot() == during);
  }
}

// An exchange the store refuses reaches the user in the window's message box, and nothing
// changes: with the references held, and for a number past the molecule.
TEST_F(AtomCommandsTest, ARefusedExchangeIsShownAndChangesNothing) {
  struct Case {
    const char* label;
    bool hold;
    const char* second;
  } const cases[] = {{"the reference would follow", true, "2"}, {"past the molecule", false, "9"}};
  TFormMain& form = start(kEthane);
  std::vector<std::string> shown;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (form.item("keepZmat").Checked() != c.hold) form.item("keepZmat").Click();
    pick(form, 1);
    pick(form, 2);
    form.editGroup.no->SetText(c.second);
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    dialogs.answerMessage(ui::mrOk);
    form.item("excAtom").Click();
    shown.push_back("Unable to exchange numbers.");
    EXPECT_EQ(dialogs.messages(), shown);
    EXPECT_TRUE(model::TakeStoreSnapshot() == before);
    EXPECT_EQ(undoCount(), 0);
  }
}

// An undo state that cannot be saved stops the command before it changes anything: the window
// shows the failure in one box, for the store's edits and for the window's own alike.
TEST_F(AtomCommandsTest, AnUndoStateThatCannotBeSavedIsShownAndChangesNothing) {
  TFormMain& form = start(kEthane);
  model::StackPath = (std::filesystem::path(model::StackPath) / "gone" / "deeper").string();
  model::Store().UndoFolder = model::StackPath;
  for (const char* command : {"addBond", "excAtom", "addX", "Clean", "addHAll", "delHydro",
                              "adjustH", "invCoord", "enantiomer", "Resetinit", "MenuDeleteAtom"}) {
    SCOPED_TRACE(command);
    pick(form, 6);
    pick(form, 8);
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    const std::size_t shown = dialogs.messages().size();
    dialogs.answerMessage(ui::mrOk);
    form.item(command).Click();
    ASSERT_EQ(dialogs.messages().size(), shown + 1);
    EXPECT_EQ(dialogs.messages().back().rfind("ERROR: failed to save the undo state (", 0), 0u)
        << dialogs.messages().back();
    EXPECT_TRUE(model::TakeStoreSnapshot() == before);
    EXPECT_EQ(undoCount(), 0);
  }
}

// An undo state that cannot be read reaches the user in the window's message box, and the
// molecule stays as it is.
TEST_F(AtomCommandsTest, AnUnreadableUndoStateIsShown) {
  TFormMain& form = start(kEthane);
  edit::BeginEditCommand();
  std::filesystem::remove(std::filesystem::path(model::StackPath) / "undo_stack1.xjx");
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  dialogs.answerMessage(ui::mrOk);
  form.item("undoEdit").Click();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].rfind("ERROR: failed to read the undo state (", 0), 0u)
      << dialogs.messages()[0];
  EXPECT_TRUE(model::TakeStoreSnapshot() == before);
  EXPECT_EQ(undoCount(), 1);
}

TEST_F(AtomCommandsTest, ModeItemsToggleAndSetTheirStep) {
  TFormMain& form = start();
  pick(form, 4);
  form.item("addH").Click();
  EXPECT_TRUE(form.item("addH").Checked());
  EXPECT_EQ(form.AddAtomStep, 1);
  form.item("addH").Click();
  EXPECT_FALSE(form.item("addH").Checked());
  form.item("chNANBNC").Click();
  EXPECT_TRUE(form.item("chNANBNC").Checked());
  EXPECT_EQ(form.AddAtomStep, 2);
  form.item("chNANBNC").Click();
  form.item("addAtom").Click();
  EXPECT_TRUE(form.item("addAtom").Checked());
  EXPECT_EQ(form.AddAtomStep, 1);
  form.item("addAtom").Click();
  EXPECT_FALSE(form.item("addAtom").Checked());
  EXPECT_EQ(undoCount(), 0);
  // Move Atom takes its undo state when it starts and marks the current atom alone.
  form.item("moveOne").Click();
  EXPECT_TRUE(form.item("moveOne").Checked());
  EXPECT_EQ(undoCount(), 1);
  EXPECT_EQ(model::Store().MarkedCount, 1);
  EXPECT_EQ(model::Store().AtomWork[4], 1);
  form.item("chNANBNC").Click();
  EXPECT_FALSE(form.item("chNANBNC").Checked());
  form.item("moveOne").Click();
  EXPECT_FALSE(form.item("moveOne").Checked());
  EXPECT_EQ(undoCount(), 1);
}

}  // namespace

namespace {

// The dummy goes in behind the atom picked in the list and becomes the picked atom, in the list
// and in the store's selected line alike.
TEST_F(AtomCommandsTest, AddDummyAtomGoesBehindThePickedAtom) {
  TFormMain& form = start(kEthane);
  pick(form, 2);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  form.item("addX").Click();
  ASSERT_EQ(model::Store().AtomCount, 9);
  EXPECT_EQ(model::Store().AtomSymbol[3], "X");
  EXPECT_EQ(model::Store().AtomNA[3], 2);
  EXPECT_EQ(form.editGroup.List1->ItemIndex(), 2);
  EXPECT_EQ(model::Store().CurAtomIndex, 2);
  EXPECT_EQ(form.editGroup.no->Text(), "3");
  expectOneUndoStep(form, before, 0);
}

// Edit2's item and View > Aromatic Ring's are one command: the bonds from scratch, one undo.
TEST_F(AtomCommandsTest, RegenerateConnectivityFromEitherMenu) {
  TFormMain& form = start();
  for (const char* name : {"reDraw", "regencon"}) {
    SCOPED_TRACE(name);
    model::Store().BondCount = 0;
    const int undo = undoCount();
    ASSERT_TRUE(form.item(name).Enabled());
    form.item(name).Click();
    EXPECT_EQ(model::Store().BondCount, 9);
    EXPECT_EQ(undoCount(), undo + 1);
  }
}

// Regenerate Z-Matrix gives every atom new references and internal coordinates measured on
// the molecule as the user sees it, turned, centred at the origin or not, and leaves its
// Cartesians, the view angles, the anchor and the frame to the bit: they are where the
// Z-matrix came from.
TEST_F(AtomCommandsTest, RegenerateZmatrixKeepsTheCartesiansToTheBit) {
  TFormMain& form = start(kEthane);
  model::MoleculeStore& s = model::Store();
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "centred" : "where it stands");
    loadMolecule(form, kEthane);
    model::RotateAtoms(23.7, -41.3, 67.9);
    // The angles the view's frame now gives, as a redraw takes them.
    model::CalcViewAngles();
    // The menu's check, as the user clicks it: off, the molecule goes back onto its anchor.
    if (form.item("Center").Checked() != centred) form.item("Center").Click();
    ASSERT_EQ(s.CentreAtOrigin, centred);
    if (!centred) model::ShiftAtomsBack(-3.1, 2.2, -1.4);
    // References that no longer fit: atom 8 on atom 2, across the molecule.
    s.AtomNA[8] = 2;
    const std::vector<double> before = model::testing::ShownState();
    const int undo = undoCount();
    form.item("regZmat").Click();
    EXPECT_EQ(undoCount(), undo + 1);
    EXPECT_EQ(model::testing::ShownState(), before);
    EXPECT_EQ(s.AtomNA[8], 1);
    for (int i = 2; i <= s.AtomCount; ++i) {
      const int a = s.AtomNA[i];
      ASSERT_TRUE(a >= 1 && a < i) << i;
      const double d =
          std::hypot(s.AtomX[i] - s.AtomX[a], s.AtomY[i] - s.AtomY[a], s.AtomZ[i] - s.AtomZ[a]);
      EXPECT_NEAR(s.AtomGeo[1][i], d, 1e-12) << i;
    }
  }
}

}  // namespace
