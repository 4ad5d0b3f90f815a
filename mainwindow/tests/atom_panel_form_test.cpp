/*
 * Plays the atom panel of the main window through its fields, as a user would, and checks the
 * result in the store, the undo count and the message box. Picking an atom fills the fields; Enter
 * or leaving a field applies its text, and an applied change to the molecule adds one undo state,
 * while unchanged or refused text adds none. The tests share process-wide state through the store,
 * so counts are compared with a value taken just before the action. Later steps often build on the
 * field contents and atom that earlier ones left, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/edit_host.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "model/store_snapshot.h"
#include "model/zmatrix_array.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace {

using mainwindow::TFormMain;

class AtomPanelFormTest : public mainwindow::testing::EditFormFixture {};

TEST_F(AtomPanelFormTest, SelectionsFillTheHistoryNewestFirst) {
  TFormMain& form = start();
  for (int atom : {5, 7, 9}) pick(form, atom);
  auto expectHistory = [&](const char* label) {
    SCOPED_TRACE(label);
    EXPECT_EQ(form.editGroup.no->Text(), "9");
    EXPECT_EQ(form.editGroup.no_z->Text(), "7");
    EXPECT_EQ(form.editGroup.no_z2->Text(), "5");
    // The index counts from 0 and the atom numbers from 1: atom 9 is row 8.
    EXPECT_EQ(model::Store().CurAtomIndex, 8);
    EXPECT_EQ(model::editHost().no_z, 7);
  };
  expectHistory("after 5, 7, 9");
  // Picking the current atom again must not push it down the history; otherwise the second field
  // would read 9 instead of 7.
  pick(form, 9);
  expectHistory("9 again");
  // The store's own selection request goes through the same history.
  model::hooks().selectAtom(3);
  EXPECT_EQ(form.editGroup.no->Text(), "3");
  EXPECT_EQ(form.editGroup.no_z->Text(), "9");
  // The panel shows the selected atom.
  EXPECT_EQ(form.editGroup.atomi->Text(), "C");
  EXPECT_EQ(form.editGroup.goed1->Text(), "1.54");
  EXPECT_EQ(form.editGroup.goed2->Text(), "112");
  EXPECT_EQ(form.editGroup.ina->Text(), "2");
}

// The rows run on one form and build on each other. "n" is stored as "N", which is why typing "N"
// in the last row counts as unchanged. Where Enter is pressed first, leaving the field afterwards
// must not push a second state.
TEST_F(AtomPanelFormTest, EachAppliedEditPushesOneUndoState) {
  TFormMain& form = start();
  pick(form, 6);
  struct Case {
    const char* label;
    ui::Edit* field;
    const char* text;
    bool enter;
    int pushed;
  } cases[] = {
      {"unchanged value", form.editGroup.goed1, "1.54", false, 0},
      {"Enter, then leaving", form.editGroup.goed1, "1.4", true, 1},
      {"leaving", form.editGroup.goed2, "109.5", false, 1},
      {"dihedral with Enter", form.editGroup.goed3, "60", true, 1},
      {"symbol with Enter", form.editGroup.atomi, "n", true, 1},
      {"symbol unchanged", form.editGroup.atomi, "N", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int before = undoCount();
    type(*c.field, c.text, c.enter);
    EXPECT_EQ(undoCount(), before + c.pushed);
  }
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomSymbol[6], "N");
  EXPECT_NEAR(model::Distance3D(1, 6, 5), 1.4, 1e-9);
  // The angle comes back in radians and is converted to degrees for the comparison.
  EXPECT_NEAR(model::bangle(1, 6, 5, 4) * 180 / 3.14159265358979323846, 109.5, 1e-6);
  EXPECT_EQ(s.MoleculeChanged, 1);
  EXPECT_TRUE(form.item("undoEdit").Enabled());
  // A changed flag is one edit too.
  form.editGroup.lopt2->userEnter();
  // Counted after the combo is entered, so the difference is due to the selection alone.
  const int before = undoCount();
  ASSERT_TRUE(form.editGroup.lopt2->userSelect(0));
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(s.AtomFlagText[2][6], "0");
}

TEST_F(AtomPanelFormTest, ReferencesApplyOnlyWhenAllThreeDiffer) {
  TFormMain& form = start();
  pick(form, 6);
  const double to1 = model::Distance3D(1, 6, 1);
  const int before = undoCount();
  // Atom 6 starts with references 5, 4, 3. Typing 4 first gives a repeated reference, so the store
  // keeps 5, but the typed 4 stays in the field.
  type(*form.editGroup.ina, "4", true);  // 4, 4, 3: two equal
  EXPECT_EQ(undoCount(), before);
  EXPECT_EQ(model::Store().AtomNA[6], 5);
  // With the waiting 4 the three now differ, so both changed references are applied together as a
  // single undo state.
  type(*form.editGroup.inb, "5", true);  // 4, 5, 3
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(model::Store().AtomNA[6], 4);
  EXPECT_EQ(model::Store().AtomNB[6], 5);
  // Only the Z-matrix changed: the atom stays where it was.
  EXPECT_NEAR(model::Distance3D(1, 6, 1), to1, 1e-9);
  // Enter in the dihedral reference does nothing at atom 2.
  pick(form, 2);
  form.editGroup.inc->userEnter();
  form.editGroup.inc->userSetText("7");
  form.editGroup.inc->userKeyPress(U'\r');
  EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(AtomPanelFormTest, FieldsWithoutNumbersAreRefusedAndChangeNothing) {
  TFormMain& form = start();
  pick(form, 6);
  struct Case {
    const char* label;
    ui::Edit* field;
    const char* text;
    const char* message;
  } cases[] = {
      {"bond length", form.editGroup.goed1, "1.4.2", "Invalid bond length: 1.4.2"},
      {"angle", form.editGroup.goed2, "", "Invalid bond angle: "},
      {"reference", form.editGroup.ina, "x", "Invalid bond reference: x"},
      {"bond factor", form.editGroup.Connect, "wide", "Invalid bond factor: wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    // The bond factor is a global of the model, so it is compared separately from the store
    // snapshot.
    const double factor = model::BondFactor;
    dialogs.answerMessage(ui::mrOk);
    // Enter and leaving would each tell the bond factor's refusal.
    type(*c.field, c.text, c.field != form.editGroup.Connect);
    EXPECT_EQ(dialogs.messages().back(), c.message);
    EXPECT_TRUE(model::TakeStoreSnapshot() == before);
    EXPECT_EQ(model::BondFactor, factor);
    EXPECT_EQ(undoCount(), 0);
    // Going by way of atom 5 makes atom 6 a fresh selection, which refills the fields so that the
    // refused text does not reach the next row.
    pick(form, 5);
    pick(form, 6);
  }
  // A valid bond factor takes effect but is a setting, not an edit of the molecule, so it adds no
  // undo state.
  type(*form.editGroup.Connect, "1.3", true);
  EXPECT_EQ(model::BondFactor, 1.3);
  EXPECT_EQ(undoCount(), 0);
}

TEST_F(AtomPanelFormTest, ANumberPastTheEndShowsAndAppendsOneAtom) {
  TFormMain& form = start();
  // The chain has 10 atoms, so 4000 is cut back to 11, the one free number behind the last atom.
  form.editGroup.no->userSetText("4000");
  EXPECT_EQ(form.editGroup.no->Text(), "11");
  EXPECT_EQ(form.editGroup.ina->Text(), "9");  // the values of the last atom
  type(*form.editGroup.ina, "10", true);       // 10, 8, 7
  EXPECT_EQ(model::Store().AtomCount, 10);     // the measure needs an atom that exists
  // The references alone append nothing; the new atom is made once a bond length is entered.
  type(*form.editGroup.goed1, "1.1", true);
  EXPECT_EQ(model::Store().AtomCount, 11);
  EXPECT_EQ(form.editGroup.List1->Items().Count(), 11);
  EXPECT_EQ(form.editGroup.no->Text(), "11");
}

// A large molecule opens without its Z-matrix being made; the panel asked for an atom then
// shows the one made from the coordinates as read: each atom of a planar zig-zag refers to the
// three before it.
TEST_F(AtomPanelFormTest, AnOpenedLargeMoleculeShowsTheZmatrixItsCoordinatesGive) {
  TFormMain& form = start();
  constexpr int kAtoms = 25001;
  constexpr double kStep = 1.25, kRise = 0.8;
  std::string text = std::to_string(kAtoms) + "\nzig-zag\n";
  // Each atom moves 1.25 along x while y alternates between 0.8 and 0.
  for (int i = 1; i <= kAtoms; ++i)
    text += "C " + std::to_string(kStep * i) + " " + (i % 2 ? "0.8" : "0") + " 0\n";
  ASSERT_TRUE(form.OpenMoleculeFile(work.write("zigzag.xyz", text)));
  ASSERT_EQ(model::Store().AtomCount, kAtoms);
  EXPECT_TRUE(model::zmatrixOwed(kAtoms));
  // Neighbours are hypot(1.25, 0.8), about 1.484, apart. At each inner atom the half angle has
  // tangent 1.25 / 0.8, so the full angle is about 114.8 degrees.
  const double bond = std::hypot(kStep, kRise);
  const double angle = 2 * std::atan(kStep / kRise) * 180 / 3.14159265358979323846;
  const auto number = [](const ui::Edit* field) { return std::stod(field->Text()); };
  // An early atom first, then the last, made with all the others.
  for (int atom : {2, 3, 7, kAtoms}) {
    SCOPED_TRACE(atom);
    form.editGroup.no->userSetText(std::to_string(atom));
    EXPECT_EQ(form.editGroup.ina->Text(), std::to_string(atom - 1));
    EXPECT_NEAR(number(form.editGroup.goed1), bond, 1e-6);
    // Atom 2 has only a bond reference and atom 3 has no dihedral yet, so the checks stop early
    // for them.
    if (atom < 3) continue;
    EXPECT_EQ(form.editGroup.inb->Text(), std::to_string(atom - 2));
    EXPECT_NEAR(number(form.editGroup.goed2), angle, 1e-4);
    if (atom < 4) continue;
    EXPECT_EQ(form.editGroup.inc->Text(), std::to_string(atom - 3));
    // A planar zig-zag is trans throughout, and its dihedral may come out as 180 or -180.
    EXPECT_NEAR(std::fabs(number(form.editGroup.goed3)), 180, 1e-4);
  }
  EXPECT_FALSE(model::zmatrixOwed(kAtoms));
}

TEST_F(AtomPanelFormTest, AddAtomModeKeepsTheListAndCombosTakeNoLetters) {
  TFormMain& form = start();
  pick(form, 4);
  form.item("addH").SetChecked(true);
  // While the add mode is on, a pick in the list must not move the selection: atom 4, row 3, stays
  // current.
  pick(form, 8);
  EXPECT_EQ(form.editGroup.no->Text(), "4");
  EXPECT_EQ(form.editGroup.List1->ItemIndex(), 3);
  form.item("addH").SetChecked(false);
  for (ui::ComboBox* combo : {form.editGroup.AtomCombo, form.editGroup.Combo1}) {
    const std::string text = combo->Text();
    // A returned key of 0 means the combo swallowed the letter.
    EXPECT_EQ(combo->userKeyPress(U'x'), 0u);
    EXPECT_EQ(combo->Text(), text);
  }
  // The element combo: symbol in two characters, the index in four.
  EXPECT_EQ(form.editGroup.AtomCombo->Items()[6].substr(0, 6), "C    6");
}

// Opening the group list reads the program folder's parts files again and keeps the choice.
TEST_F(AtomPanelFormTest, TheGroupListIsReadAgainWhenItOpens) {
  TFormMain& form = start();
  std::ofstream(program.path() / "-ch3.xjy") << "1\n";
  ASSERT_TRUE(form.editGroup.Combo1->userDropDown());
  // The file -ch3.xjy is listed as "-CH3": extension dropped, letters in capitals.
  const int methyl = form.editGroup.Combo1->Items().IndexOf("-CH3");
  ASSERT_GE(methyl, 0);
  ASSERT_TRUE(form.editGroup.Combo1->userSelect(methyl));
  EXPECT_EQ(form.editGroup.Combo1->Items().IndexOf("-OH"), -1);
  std::ofstream(program.path() / "-oh.xjy") << "1\n";
  ASSERT_TRUE(form.editGroup.Combo1->userDropDown());
  EXPECT_GE(form.editGroup.Combo1->Items().IndexOf("-OH"), 0);
  // The choice survives the rebuilt list as long as its file exists; once that is removed, the
  // index falls to -1.
  EXPECT_EQ(form.editGroup.Combo1->Text(), "-CH3");
  std::filesystem::remove(program.path() / "-ch3.xjy");
  ASSERT_TRUE(form.editGroup.Combo1->userDropDown());
  EXPECT_EQ(form.editGroup.Combo1->ItemIndex(), -1);
}

TEST_F(AtomPanelFormTest, EditsRefuseWhileSuperimposed) {
  TFormMain& form = start();
  // Asking is not a silent query: when locked it also shows the "Cannot change" box. Unlocked, it
  // must show nothing.
  EXPECT_FALSE(form.IsSuperimposeLocked());
  EXPECT_TRUE(dialogs.messages().empty());
  form.item("superview").SetChecked(true);
  // Two answers are needed, one for the direct question and one for the refused command below.
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.IsSuperimposeLocked());
  EXPECT_EQ(dialogs.messages().back(), "Cannot change");
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  form.item("invCoord").Click();
  EXPECT_TRUE(model::TakeStoreSnapshot() == before);
}

}  // namespace
