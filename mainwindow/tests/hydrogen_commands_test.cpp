// The Add Hydrogens items on the main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/edit_host.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_snapshot.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace {

using edit::testing::ZmatAtom;
using mainwindow::TFormMain;

// Each row gives the element, distance, angle and dihedral, then the three atoms these are
// measured from, counted from 1. The last row is a hydrogen 1.09 from atom 1, at 109.5 degrees to
// atom 2 and turned 120 degrees against atom 3. The carbon has three neighbours, so there is room
// for one more hydrogen.
const std::vector<ZmatAtom> kMethylOnly = {
    {"C", 0, 0, 0, 0, 0, 0},
    {"H", 1.09, 0, 0, 1, 0, 0},
    {"H", 1.09, 109.5, 0, 1, 2, 0},
    {"H", 1.09, 109.5, 120, 1, 2, 3},
};
const std::vector<ZmatAtom> kEthaneSkeleton = {{"C", 0, 0, 0, 0, 0, 0}, {"C", 1.54, 0, 0, 1, 0, 0}};
// Atom 2 already has four neighbours, the other carbon and three hydrogens, which makes it the
// full atom of the tests; atom 1 stays bare.
const std::vector<ZmatAtom> kMethylOnCarbon = {
    {"C", 0, 0, 0, 0, 0, 0},           {"C", 1.54, 0, 0, 1, 0, 0},
    {"H", 1.09, 109.5, 0, 2, 1, 0},    {"H", 1.09, 109.5, 120, 2, 1, 3},
    {"H", 1.09, 109.5, -120, 2, 1, 3},
};
const std::vector<ZmatAtom> kAmine = {{"C", 0, 0, 0, 0, 0, 0}, {"N", 1.47, 0, 0, 1, 0, 0}};

class HydrogenCommandsTest : public mainwindow::testing::EditFormFixture {
 protected:
  void SetUp() override {
    EditFormFixture::SetUp();
    installParts();
  }
  // Counts over 1 to AtomCount, as the store's atoms are numbered from 1. All four elements are
  // printed even at zero, so a bare C-C gives "C2H0N0O0". Other elements are not counted, and the
  // text does not tell which atom holds the hydrogens.
  static std::string formula() {
    int c = 0, h = 0, o = 0, n = 0;
    const model::MoleculeStore& s = model::Store();
    for (int i = 1; i <= s.AtomCount; ++i) {
      c += s.AtomSymbol[i] == "C";
      h += s.AtomSymbol[i] == "H";
      o += s.AtomSymbol[i] == "O";
      n += s.AtomSymbol[i] == "N";
    }
    return "C" + std::to_string(c) + "H" + std::to_string(h) + "N" + std::to_string(n) + "O" +
           std::to_string(o);
  }
};

// Each case starts a fresh molecule, clicks once and compares the formula. Full atoms and
// hydrogens must stay as they are and leave no undo step, while a lone carbon is expected to end
// with two hydrogens.
TEST_F(HydrogenCommandsTest, SelectedAtomAutoAddsOneHydrogenNet) {
  struct Case {
    const char* label;
    std::vector<ZmatAtom> atoms;
    int atom;
    const char* formula;  // afterwards
    bool changed;
  };
  const Case cases[] = {
      {"carbon with three hydrogens", kMethylOnly, 1, "C1H4N0O0", true},
      {"carbon with one heavy neighbour", kEthaneSkeleton, 1, "C2H1N0O0", true},
      {"methyl with a heavy neighbour", kMethylOnCarbon, 2, "C2H3N0O0", false},
      {"hydrogen", kMethylOnly, 2, "C1H3N0O0", false},
      {"lone oxygen", {{"O", 0, 0, 0, 0, 0, 0}}, 1, "C0H1N0O1", true},
      {"lone carbon", {{"C", 0, 0, 0, 0, 0, 0}}, 1, "C1H2N0O0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TFormMain& form = start(c.atoms);
    pick(form, c.atom);
    // Read before the click, because adding hydrogens must leave both the item's check mark and
    // the store's centring flag as they were.
    const bool centred = form.item("Center").Checked();
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    const int undo = undoCount();
    form.item("addH1Atom").Click();
    EXPECT_EQ(formula(), c.formula);
    EXPECT_EQ(form.item("Center").Checked(), centred);
    EXPECT_EQ(model::Store().CentreAtOrigin, centred);
    EXPECT_EQ(undoCount(), undo + (c.changed ? 1 : 0));
    // Undo is tried only where a step was made. Atoms and bonds must both come back exactly, not
    // just the formula.
    if (c.changed) {
      form.item("undoEdit").Click();
      EXPECT_TRUE(model::TakeStoreSnapshot().atoms == before.atoms);
      EXPECT_TRUE(model::TakeStoreSnapshot().bonds == before.bonds);
    }
  }
}

TEST_F(HydrogenCommandsTest, TheFixedCountItemsChooseByElement) {
  struct Case {
    const char* label;
    const char* item;
    int atom;
    const char* formula;
  };
  const Case cases[] = {
      {"NH2 on a nitrogen", "N1AtomH2", 2, "C1H2N1O0"},
      {"NH3 on a nitrogen", "N1AtomH3", 2, "C1H3N1O0"},
      {"methyl on a carbon", "N1AtomH3", 1, "C1H3N1O0"},
      {"one hydrogen", "N1AtomH1", 1, "C1H1N1O0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TFormMain& form = start(kAmine);
    pick(form, c.atom);
    form.item(c.item).Click();
    EXPECT_EQ(formula(), c.formula);
    // The count is absolute, so every round relies on start() leaving no undo steps from the round
    // before.
    EXPECT_EQ(undoCount(), 1);
  }
  // Nothing on a hydrogen.
  TFormMain& form = start(kMethylOnly);
  // Atom 3 is a hydrogen, so the click must change nothing and record no step.
  pick(form, 3);
  form.item("N1AtomH2").Click();
  EXPECT_EQ(formula(), "C1H3N0O0");
  EXPECT_EQ(undoCount(), 0);
}

TEST_F(HydrogenCommandsTest, AllAtomsAndDeleteHydrogensAreOneStepEach) {
  TFormMain& form = start(kEthaneSkeleton);
  form.item("addHAll").Click();
  // Each carbon has one neighbour and takes three hydrogens: 2 x 3 = 6, which with the two carbons
  // makes the 8 rows expected in the list.
  EXPECT_EQ(formula(), "C2H6N0O0");
  EXPECT_EQ(form.editGroup.List1->Items().Count(), 8);
  // The view's information line follows at once: formula and mass of the molecule now.
  EXPECT_NE(form.mainView.MoleculeInfoLines().at(1).find("  C2H6  30.07  "), std::string::npos)
      << form.mainView.MoleculeInfoLines().at(1);
  form.item("delHydro").Click();
  EXPECT_EQ(formula(), "C2H0N0O0");
  // The spaces around the formula matter: "  C2  " cannot match a line still showing C2H6. The
  // mass falls from 30.07 to 24.02, twice 12.01.
  EXPECT_NE(form.mainView.MoleculeInfoLines().at(1).find("  C2  24.02  "), std::string::npos)
      << form.mainView.MoleculeInfoLines().at(1);
  EXPECT_EQ(undoCount(), 2);
}

// Toluene from methane: a hydrogen replaced by the phenyl group; an inner atom is refused.
TEST_F(HydrogenCommandsTest, ReplaceGroupTakesOnlyTerminalAtoms) {
  TFormMain& form = start(kMethylOnly);
  // No atom is picked first, so the item works on the selection start() leaves. The assertion ends
  // the test here if that did not give methane.
  form.item("N1AtomH1").Click();
  ASSERT_EQ(formula(), "C1H4N0O0");
  pick(form, 5);
  form.editGroup.Combo1->SetText("-C6H5");
  // The group is set in the combo box and in the edit host, so the test does not depend on one
  // being copied to the other.
  model::editHost().groupComboText = "-C6H5";
  const int undo = undoCount();
  form.item("addTemp").Click();
  // CH4 loses the picked hydrogen and gains C6H5, which gives C7H8.
  EXPECT_EQ(formula(), "C7H8N0O0");
  EXPECT_EQ(undoCount(), undo + 1);
  pick(form, 1);
  dialogs.answerMessage(ui::mrOk);
  // The refusal is compared word for word in English, so the language is set before the click.
  model::Language = "EN";
  form.item("addTemp").Click();
  EXPECT_EQ(dialogs.messages().back(), "Not Terminal Atom!");
  EXPECT_EQ(undoCount(), undo + 1);
}

// In PDB mode the hydrogens follow their atom at once, and the Z-matrix is made anew.
TEST_F(HydrogenCommandsTest, PdbModeKeepsNewHydrogensBehindTheirAtom) {
  TFormMain& form = start({{"C", 0, 0, 0, 0, 0, 0},
                           {"C", 1.54, 0, 0, 1, 0, 0},
                           {"O", 1.43, 109.5, 0, 2, 1, 0},
                           {"H", 1.09, 109.5, 120, 1, 2, 3}});
  model::MoleculeStore& s = model::Store();
  s.PdbMode = true;
  pick(form, 1);
  form.item("addH1Atom").Click();
  ASSERT_EQ(s.AtomCount, 5);
  // The order was C C O H, with the old hydrogen last although it sits on atom 1. Both the old and
  // the new hydrogen must now stand directly behind that carbon, ahead of the second carbon and
  // the oxygen.
  EXPECT_EQ(s.AtomSymbol[1], "C");
  EXPECT_EQ(s.AtomSymbol[2], "H");
  EXPECT_EQ(s.AtomSymbol[3], "H");
  EXPECT_EQ(s.AtomSymbol[4], "C");
  EXPECT_EQ(s.AtomSymbol[5], "O");
  // After the reordering each atom must still be measured from an earlier one. Atom 1 has nothing
  // before it, so the check starts at 2.
  for (int i = 2; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(s.AtomNA[i], 1);
    EXPECT_LT(s.AtomNA[i], i);
  }
  EXPECT_EQ(undoCount(), 1);
  // The store is shared by the whole process, so the mode is switched back for later tests.
  s.PdbMode = false;
}

}  // namespace
