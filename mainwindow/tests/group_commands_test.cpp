// The substituent-group commands on the main window: Build Ring, Save Group, Delete Group and
// the group buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/edit_host.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_snapshot.h"
#include "ui/scripted_dialogs.h"
#include "ui/tool_bar.h"
#include "ui/ui.h"

namespace {

using edit::testing::ZmatAtom;
using mainwindow::TFormMain;

// Ethylene: hydrogens 3 and 5 cis on the double bond, about 2.5 Å apart.
const std::vector<ZmatAtom> kEthylene = {
    {"C", 0, 0, 0, 0, 0, 0},        {"C", 1.34, 0, 0, 1, 0, 0},
    {"H", 1.09, 121.5, 0, 1, 2, 0}, {"H", 1.09, 121.5, 180, 1, 2, 3},
    {"H", 1.09, 121.5, 0, 2, 1, 3}, {"H", 1.09, 121.5, 180, 2, 1, 3},
};
// Each row gives a symbol, bond length, angle and dihedral, then the numbers of the atoms these
// refer to, counted from 1. Carbon is atom 1 and the hydrogens are 2 to 5; the last two are turned
// by 120 and -120 degrees from atom 3 about the bond between 1 and 2.
const std::vector<ZmatAtom> kMethane = {
    {"C", 0, 0, 0, 0, 0, 0},           {"H", 1.09, 0, 0, 1, 0, 0},
    {"H", 1.09, 109.5, 0, 1, 2, 0},    {"H", 1.09, 109.5, 120, 1, 2, 3},
    {"H", 1.09, 109.5, -120, 1, 2, 3},
};

// Runs the group commands on small molecules whose atom numbers are known from the tables above. A
// test loads one with start(), picks atoms and fires a menu item or button, then compares the
// store, the undo count and the group list. The order of picks matters: the last one is the
// current atom and the one before it the previous atom, and commands on a pair use both.
class GroupCommandsTest : public mainwindow::testing::EditFormFixture {
 protected:
  void SetUp() override {
    EditFormFixture::SetUp();
    // The group files must be in the program folder before a test fills the combo, because the
    // list is made from them.
    installParts();
  }
  // The user picks the entry in the group combo.
  static void chooseInCombo(TFormMain& form, const std::string& entry) {
    for (int i = 0; i < form.editGroup.Combo1->Items().Count(); ++i)
      if (form.editGroup.Combo1->Items()[i] == entry) {
        // A failed ASSERT or FAIL leaves only this helper, so the calling test goes on and may
        // report further failures that follow from this one.
        ASSERT_TRUE(form.editGroup.Combo1->userSelect(i));
        return;
      }
    FAIL() << entry << " is not in the group list";
  }
  // Bonds are numbered from 1 and FindBond gives 0 for none, so a result of 0 means the two atoms
  // are not bonded. The test below counts on 4 being the aromatic type.
  static int bondType(int a, int b) {
    const int k = model::FindBond(a, b);
    return k ? model::Store().BondType[k] : 0;
  }
};

TEST_F(GroupCommandsTest, BuildRingClosesASixMemberedRing) {
  TFormMain& form = start(kEthylene);
  // The box and the host's copy both start at -OH, so the checks at the end show that building the
  // ring, which adds groups of its own, leaves the user's choice alone.
  form.editGroup.Combo1->SetText("-OH");
  model::editHost().groupComboText = "-OH";
  pick(form, 3);
  pick(form, 5);
  // Taken after the picks and just before the command, as this is the state that a single undo has
  // to bring back.
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  form.item("makeRing").Click();
  // Ethylene is C2H4. Two of its hydrogens turn into carbons and two more carbons are added, which
  // makes 6; the 2 hydrogens left and 4 new ones make 6 as well, so the result is benzene.
  EXPECT_EQ(count("C"), 6);
  EXPECT_EQ(count("H"), 6);
  // The two ring atoms that were the hydrogens are carbons on their old neighbours, and the
  // far ends of the two bridges are joined by an aromatic bond.
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomSymbol[3], "C");
  EXPECT_EQ(s.AtomSymbol[5], "C");
  int closing = 0;
  // Atoms 1 to 6 keep their numbers from ethylene and the added ones start at 7, so the search
  // covers pairs of new atoms only. It must find exactly one aromatic bond, the one that closes
  // the ring.
  for (int a = 7; a <= s.AtomCount; ++a)
    for (int b = a + 1; b <= s.AtomCount; ++b)
      if (s.AtomSymbol[a] == "C" && s.AtomSymbol[b] == "C" && bondType(a, b) == 4) ++closing;
  EXPECT_EQ(closing, 1);
  // Every carbon has three neighbours: the ring is closed.
  for (int i = 1; i <= s.AtomCount; ++i)
    if (s.AtomSymbol[i] == "C") {
      SCOPED_TRACE(i);
      // Two neighbours in the ring and one hydrogen. A ring left open would have end carbons with
      // fewer.
      EXPECT_EQ(model::CountAtomBondsOf(i), 3);
    }
  // The item's check mark and the host's flag must both be off once the ring is built, or the
  // command would still count as active.
  EXPECT_FALSE(form.item("makeRing").Checked());
  EXPECT_FALSE(model::editHost().buildRingChecked);
  EXPECT_EQ(form.editGroup.Combo1->Text(), "-OH");
  EXPECT_EQ(model::editHost().groupComboText, "-OH");
  expectOneUndoStep(form, before, 0);
}

TEST_F(GroupCommandsTest, BuildRingRefusesOtherPairs) {
  struct Case {
    const char* label;
    std::vector<ZmatAtom> atoms;
    int previous, current;
  };
  const Case cases[] = {
      {"two hydrogens of one atom", kMethane, 2, 3},
      {"an atom with two neighbours", kEthylene, 3, 1},
      {"trans hydrogens", kEthylene, 3, 6},
  };
  // One window serves all the cases; each round replaces its molecule, so the methane loaded here
  // only gets it started.
  TFormMain& form = start(kMethane);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    loadMolecule(form, c.atoms);
    // Counted after the load, so that only an undo step made by the refused command could change
    // it.
    const int undoBefore = undoCount();
    pick(form, c.previous);
    pick(form, c.current);
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    form.item("makeRing").Click();
    EXPECT_TRUE(model::TakeStoreSnapshot().atoms == before.atoms);
    EXPECT_TRUE(model::TakeStoreSnapshot().bonds == before.bonds);
    EXPECT_EQ(undoCount(), undoBefore);
    EXPECT_FALSE(form.item("makeRing").Checked());
  }
  // A refusal is silent: none of the three cases may open a message box.
  EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(GroupCommandsTest, DeleteGroupRemovesOnlyUserGroups) {
  TFormMain& form = start(kMethane);
  // The question names the full path of the file, so the expected text needs the folder with its
  // closing slash.
  const std::string prog = program.path().string() + "/";
  // A shipped group: asked, then refused.
  form.Combo1DropDown();
  chooseInCombo(form, "-CH3");
  // Two answers, because a shipped group is refused only after the user has said Yes: the first is
  // for the question, the second for the "cannot delete" box.
  dialogs.answerMessage(ui::mrYes);
  dialogs.answerMessage(ui::mrOk);
  form.item("DeleteParts1").Click();
  EXPECT_EQ(dialogs.messages(),
            (std::vector<std::string>{prog + "-ch3.xjy Delete OK?", "cannot delete -CH3"}));
  EXPECT_TRUE(std::filesystem::exists(program.path() / "-ch3.xjy"));
  // A group of the user's: No keeps it, Yes deletes it and the combo goes back to -CH3.
  std::filesystem::copy_file(program.path() / "-oh.xjy", program.path() / "mine.xjy");
  // Dropping the list down reads the group files again. Only then does the new mine.xjy appear, as
  // MINE: upper case and without the extension.
  form.Combo1DropDown();
  chooseInCombo(form, "MINE");
  // With No the file stays and the entry remains chosen, so the same command can be run again
  // below without a new choice.
  dialogs.answerMessage(ui::mrNo);
  form.item("DeleteParts1").Click();
  EXPECT_TRUE(std::filesystem::exists(program.path() / "mine.xjy"));
  dialogs.answerMessage(ui::mrYes);
  form.item("DeleteParts1").Click();
  EXPECT_FALSE(std::filesystem::exists(program.path() / "mine.xjy"));
  EXPECT_EQ(form.editGroup.Combo1->Text(), "-CH3");
  for (int i = 0; i < form.editGroup.Combo1->Items().Count(); ++i)
    EXPECT_NE(form.editGroup.Combo1->Items()[i], "MINE");
}

// The fragment entry deletes what the open dialog returns only when it is a group file of
// the program's folders.
TEST_F(GroupCommandsTest, DeleteGroupRefusesFilesElsewhere) {
  TFormMain& form = start(kMethane);
  const auto fragments = program.path() / "ferrunel" / "fragments";
  std::filesystem::create_directories(fragments);
  std::ofstream(fragments / "ring.xjy") << " PARTS\n";
  std::ofstream(root / "notes.xjy") << "keep\n";
  std::ofstream(fragments / "notes.txt") << "keep\n";
  form.Combo1DropDown();
  chooseInCombo(form, "_FERRUNEL");
  // Each file fails one of the two conditions: notes.xjy has the right extension but lies outside
  // the program's folders, and notes.txt lies in the right folder but is no group file.
  for (const std::filesystem::path& file : {root / "notes.xjy", fragments / "notes.txt"}) {
    SCOPED_TRACE(file.string());
    dialogs.answerFile(file.string());
    dialogs.answerMessage(ui::mrYes);
    dialogs.answerMessage(ui::mrOk);
    form.item("DeleteParts1").Click();
    EXPECT_EQ(dialogs.messages().back(), "cannot delete " + file.string());
    EXPECT_TRUE(std::filesystem::exists(file));
  }
  // This file meets both conditions, so a file and a Yes are all the answers needed, and no
  // refusal box follows.
  dialogs.answerFile((fragments / "ring.xjy").string());
  dialogs.answerMessage(ui::mrYes);
  form.item("DeleteParts1").Click();
  EXPECT_FALSE(std::filesystem::exists(fragments / "ring.xjy"));
  // Unlike the deletion of a listed group, which goes back to -CH3, this one leaves the fragment
  // entry chosen.
  EXPECT_EQ(form.editGroup.Combo1->Text(), "_FERRUNEL");
}

TEST_F(GroupCommandsTest, SaveGroupNeedsAnEndAtom) {
  TFormMain& form = start(kMethane);
  // Atom 1 is the carbon with four neighbours, so it is not an end atom. Hydrogen 2, picked
  // further down, has a single neighbour and is accepted.
  pick(form, 1);
  dialogs.answerMessage(ui::mrOk);
  form.item("SaveParts1").Click();
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"Click the end atom"}));
  pick(form, 2);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  // The name is given without an extension, and the command has to add .xjy itself.
  dialogs.answerFile((program.path() / "methyl").string());
  form.item("SaveParts1").Click();
  EXPECT_TRUE(std::filesystem::exists(program.path() / "methyl.xjy"));
  // Saving a group only reads the molecule; the picked hydrogen must still be there afterwards.
  EXPECT_TRUE(model::TakeStoreSnapshot().atoms == before.atoms);
  bool listed = false;
  // The list is searched without dropping it down again, so the save itself must have added the
  // entry.
  for (int i = 0; i < form.editGroup.Combo1->Items().Count(); ++i)
    listed |= form.editGroup.Combo1->Items()[i] == "METHYL";
  EXPECT_TRUE(listed);
}

TEST_F(GroupCommandsTest, GroupButtonsChooseTheirGroup) {
  TFormMain& form = start(kMethane);
  form.Combo1DropDown();
  form.editGroup.C6H6Click();
  EXPECT_EQ(form.editGroup.Combo1->Text(), "-C6H5");
  form.editGroup.Csp2Click();
  EXPECT_EQ(form.editGroup.Combo1->Text(), "-C2H3");
  form.editGroup.Csp3Click();
  EXPECT_EQ(form.editGroup.Combo1->Text(), "-CH3");
  EXPECT_EQ(model::editHost().groupComboText, "-CH3");
  // Without the file the entry is gone, and nothing is chosen.
  std::filesystem::remove(program.path() / "-c2h3.xjy");
  // The list has to be refilled after the file is removed, or the old entry would still be there
  // for the button to find.
  form.Combo1DropDown();
  form.editGroup.Csp2Click();
  EXPECT_EQ(form.editGroup.Combo1->ItemIndex(), -1);
  EXPECT_EQ(form.editGroup.Combo1->Text(), "");
}

// The tool buttons are their menu items: Add Bond cycles, Delete Bond lowers, Clean cleans.
TEST_F(GroupCommandsTest, ToolButtonsRunTheirItems) {
  TFormMain& form = start(kEthylene);
  // Hydrogens 3 and 5 are not bonded, so Add Bond takes the pair from 0 to 1 and Delete Bond
  // brings it back to 0. Each click is an undo step of its own, hence the count of 2.
  pick(form, 3);
  pick(form, 5);
  form.editGroup.ToolButton3Click();
  EXPECT_EQ(bondType(3, 5), 1);
  form.editGroup.ToolButton4Click();
  EXPECT_EQ(bondType(3, 5), 0);
  EXPECT_EQ(undoCount(), 2);
  // The entries begin with the symbol and a blank; with the blank in the search text, only the
  // chlorine entry matches.
  for (int i = 0; i < form.editGroup.AtomCombo->Items().Count(); ++i)
    if (form.editGroup.AtomCombo->Items()[i].rfind("Cl ", 0) == 0) {
      ASSERT_TRUE(form.editGroup.AtomCombo->userSelect(i));
    }
  // The change applies to atom 5, the last one picked, and not to atom 3.
  form.editGroup.ChangeElm->userClick();
  EXPECT_EQ(model::Store().AtomSymbol[5], "Cl");
}

}  // namespace

namespace {

// What the user sees on the tool bar and what a click on each edit button does.
TEST_F(GroupCommandsTest, EditButtonsOnTheToolBarRunTheirCommands) {
  TFormMain& form = start(kEthylene);
  form.Combo1DropDown();
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } kBar[] = {
      {"ToolButton1", "Open", "Open"},         {"ToolButton2", "Save", "Save"},
      {"AddButton", "Add", "Add Atom"},        {"ButtonDelAtom", "Del", "Delete Atom"},
      {"partsAdd", "Repl", "Replace Group"},   {"Csp3", "-CH3", "Select -CH3 group"},
      {"Csp2", "-C2H3", "Select -C2H3 Group"}, {"C6H6", "-C6H5", "Select -C6H5 Group"},
      {"ToolButton3", "+Bond", "Add Bond"},    {"ToolButton4", "-Bond", "Delete Bond"},
      {"ToolButton6", "Clean", "Clean"},       {"ToolButton5", "+H", "Add Hydrogen"},
  };
  // Holds where the next button must begin. With widths of 30 and 40, for example, the third would
  // have to start at 70. The table must therefore list the buttons from left to right, and a gap
  // or an overlap fails at the button where it occurs.
  int left = 0;
  for (const auto& expected : kBar) {
    SCOPED_TRACE(expected.name);
    auto& button = form.find<ui::ToolButton>(expected.name);
    EXPECT_EQ(button.Parent(), form.editGroup.ToolBar1);
    EXPECT_EQ(button.Caption(), expected.caption);
    EXPECT_EQ(button.Hint(), expected.hint);
    EXPECT_EQ(button.Left(), left);
    left += button.Width();
  }
  // After the loop the sum is the right edge of the last button, which must still lie inside the
  // panel or the user could not see it whole.
  EXPECT_LE(form.editGroup.ToolBar1->Left() + left, form.viewGroup.Panel1->Width());

  // An ASSERT can stand only in a function that returns nothing, and it leaves just this lambda:
  // after a failed click the test carries on.
  auto click = [&form](const char* name) {
    ASSERT_TRUE(form.find<ui::ToolButton>(name).userClick());
  };
  click("AddButton");
  EXPECT_TRUE(form.item("addH").Checked());
  click("AddButton");
  EXPECT_FALSE(form.item("addH").Checked());
  // The order counts: Csp3 comes last, so -CH3 is left in the combo, and that is the group the
  // "partsAdd" click further down puts in.
  for (const char* name : {"C6H6", "Csp2", "Csp3"}) click(name);
  EXPECT_EQ(form.editGroup.Combo1->Text(), "-CH3");
  pick(form, 3);
  pick(form, 5);
  click("ToolButton3");
  EXPECT_EQ(bondType(3, 5), 1);
  click("ToolButton4");
  EXPECT_EQ(bondType(3, 5), 0);
  // Hydrogen 6 becomes a methyl group: one carbon and two more hydrogens.
  pick(form, 6);
  const int before = model::Store().AtomCount;
  click("partsAdd");
  // One hydrogen goes and the four atoms of CH3 come, so the count rises by 4 - 1 = 3, and the two
  // carbons of ethylene become three.
  EXPECT_EQ(model::Store().AtomCount, before + 3);
  EXPECT_EQ(count("C"), 3);
}

}  // namespace
