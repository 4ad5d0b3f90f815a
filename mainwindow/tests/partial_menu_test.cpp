// The partial commands and the Set values of the Edit menus, played on the main window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mainwindow/form_main.h"
#include "mainwindow/form_msg_dlg.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/store_snapshot.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace {

using edit::testing::distance;
using edit::testing::ZmatAtom;
using mainwindow::TFormMain;

constexpr double kDegree = 180 / 3.14159265358979323846;

// Ethanol's skeleton with its hydrogens: C1-C2-O3, the methyl hydrogens 4..6 on C1, two on
// C2 and the hydroxyl hydrogen.
const std::vector<ZmatAtom> kEthanol = {
    {"C", 0, 0, 0, 0, 0, 0},          {"C", 1.54, 0, 0, 1, 0, 0},
    {"O", 1.43, 109.5, 0, 2, 1, 0},   {"H", 1.09, 109.5, 180, 1, 2, 3},
    {"H", 1.09, 109.5, 60, 1, 2, 3},  {"H", 1.09, 109.5, -60, 1, 2, 3},
    {"H", 1.09, 109.5, 120, 2, 1, 3}, {"H", 1.09, 109.5, -120, 2, 1, 3},
    {"H", 0.96, 109.5, 180, 3, 2, 1},
};

// Cyclohexane's carbons closed into a ring by the bond rules.
const std::vector<ZmatAtom> kRing = {
    {"C", 0, 0, 0, 0, 0, 0},       {"C", 1.54, 0, 0, 1, 0, 0},     {"C", 1.54, 111, 0, 2, 1, 0},
    {"C", 1.54, 111, 55, 3, 2, 1}, {"C", 1.54, 111, -55, 4, 3, 2}, {"C", 1.54, 111, 55, 5, 4, 3},
};

class PartialMenuTest : public mainwindow::testing::EditFormFixture {
 protected:
  TFormMain& startWith(const std::vector<ZmatAtom>& atoms) {
    TFormMain& form = start(atoms);
    app->CreateForm<mainwindow::TFormMsgDlg>();
    return form;
  }
  // The current atom and the one selected before it, as the user clicks them in the list.
  static void select(TFormMain& form, int previous, int current) {
    pick(form, previous);
    pick(form, current);
  }
  // The next three-button box is answered by its button 1, 2 or 3 (0: closed).
  void answerBox(int button, std::string* shown = nullptr) {
    app->headlessLoop().onModal([button, shown](ui::Form& f) {
      auto& box = dynamic_cast<mainwindow::TFormMsgDlg&>(f);
      if (shown) *shown = box.Label1->Caption();
      if (button == 0) {
        box.userClose();
        return;
      }
      box.find<ui::Button>("Button" + std::to_string(button)).userClick();
    });
  }
  static std::vector<double> pairDistances() {
    std::vector<double> out;
    for (int i = 1; i <= model::Store().AtomCount; ++i)
      for (int j = i + 1; j <= model::Store().AtomCount; ++j) out.push_back(distance(i, j));
    return out;
  }
  static void expectUnchanged(const model::StoreSnapshot& before) {
    const model::StoreSnapshot now = model::TakeStoreSnapshot();
    EXPECT_TRUE(now.atoms == before.atoms);
    EXPECT_TRUE(now.bonds == before.bonds);
    EXPECT_EQ(undoCount(), 0);
  }
};

// The hydroxyl group goes from the ethanol: O3 with its hydrogen, leaving a hydrogen on C2 at
// the standard length; "Leave" keeps the hydroxyl and caps it on the other side instead.
TEST_F(PartialMenuTest, PartialDeleteCutsAndCaps) {
  struct Case {
    const char* label;
    int button;
    int atoms, carbons, oxygens;
    bool regenerated;  // atoms kept refer to atoms deleted
  };
  const Case cases[] = {{"Delete", 1, 8, 2, 0, false}, {"Leave", 2, 3, 0, 1, true}};
  TFormMain& form = startWith(kEthanol);
  std::size_t messages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    messages += c.regenerated;
    loadMolecule(form, kEthanol);
    const int undoBefore = undoCount();
    select(form, 2, 3);
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    std::string shown;
    answerBox(c.button, &shown);
    if (c.regenerated) dialogs.answerMessage(ui::mrOk);
    form.item("delGroup").Click();
    EXPECT_EQ(shown, "Delete or Leave?");
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>(messages, "Connectivity is regenerated."));
    EXPECT_FALSE(form.item("delGroup").Checked());
    EXPECT_EQ(model::Store().AtomCount, c.atoms);
    EXPECT_EQ(count("C"), c.carbons);
    EXPECT_EQ(count("O"), c.oxygens);
    // The capping hydrogen sits on the atom the cut bond starts from.
    const model::MoleculeStore& s = model::Store();
    const char* capped = c.carbons ? "C" : "O";
    bool found = false;
    for (int i = 1; i <= s.AtomCount; ++i)
      for (int j = 1; j <= s.AtomCount; ++j)
        if (s.AtomSymbol[i] == capped && s.AtomSymbol[j] == "H" && model::FindBond(i, j) &&
            std::fabs(distance(i, j) - cov(capped) - cov("H")) < 1e-6)
          found = true;
    EXPECT_TRUE(found);
    expectOneUndoStep(form, before, undoBefore);
  }
}

// The chain's last two carbons from the eighth: nothing refers to atom 10, so it goes on its
// own and atom 9 becomes the capping hydrogen, the Z-matrix of the rest kept.
TEST_F(PartialMenuTest, AnEndGroupGoesAtomByAtom) {
  TFormMain& form = startWith(mainwindow::testing::carbonChain());
  select(form, 8, 9);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  answerBox(1);
  form.item("delGroup").Click();
  EXPECT_TRUE(dialogs.messages().empty());
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 9);
  EXPECT_EQ(s.AtomSymbol[9], "H");
  EXPECT_NEAR(distance(8, 9), cov("C") + cov("H"), 1e-6);
  for (int i = 4; i <= 8; ++i) EXPECT_EQ(s.AtomNA[i], i - 1);
  EXPECT_EQ(form.editGroup.Combo1->Text(), "-C6H5");
  expectOneUndoStep(form, before, 0);
}

TEST_F(PartialMenuTest, RefusalsChangeNothing) {
  TFormMain& form = startWith(kEthanol);
  select(form, 2, 3);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  answerBox(3);
  form.item("delGroup").Click();
  answerBox(0);
  form.item("FixFree").Click();
  // The hydroxyl's oxygen is a reference of no later atom but the group of atom 2 is.
  select(form, 3, 2);
  form.item("keepZmat").Click();
  dialogs.answerMessage(ui::mrOk);
  answerBox(1);
  form.item("delGroup").Click();
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"Unable to delete the atom."}));
  form.item("keepZmat").Click();
  // Another mode on: the commands do nothing at all.
  form.item("addAtom").Click();
  for (const char* name : {"delGroup", "FixFree", "GroupCenter", "ChangeLen", "movGroup"})
    form.item(name).Click();
  form.item("addAtom").Click();
  EXPECT_FALSE(form.item("ChangeValue").Checked());
  expectUnchanged(before);
}

// Atoms 1 and 2 are cut from a chain of ten: the other eight refer to them, so the
// connectivity is regenerated instead, as one undo step.
TEST_F(PartialMenuTest, DeletingReferencedAtomsRegenerates) {
  TFormMain& form = startWith(mainwindow::testing::carbonChain());
  select(form, 3, 2);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  dialogs.answerMessage(ui::mrOk);
  answerBox(1);
  form.item("delGroup").Click();
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"Connectivity is regenerated."}));
  EXPECT_EQ(model::Store().AtomCount, 9);
  EXPECT_EQ(count("H"), 1);
  for (int i = 2; i <= 9; ++i) EXPECT_LT(model::Store().AtomNA[i], i);
  expectOneUndoStep(form, before, 0);
}

// A drag mode takes its undo state as it is switched on and marks the current atom's side.
TEST_F(PartialMenuTest, DragModesMarkTheGroup) {
  TFormMain& form = startWith(mainwindow::testing::carbonChain());
  select(form, 8, 9);
  for (const char* mode : {"rotGroup2", "ZRotGroup", "movGroup", "rotGroup"}) {
    SCOPED_TRACE(mode);
    const int undoBefore = undoCount();
    form.item(mode).Click();
    EXPECT_TRUE(form.item(mode).Checked());
    EXPECT_EQ(undoCount(), undoBefore + 1);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(model::Store().AtomWork[i], i >= 9 ? 1 : 0);
    form.item(mode).Click();
    EXPECT_FALSE(form.item(mode).Checked());
    EXPECT_EQ(undoCount(), undoBefore + 1);
  }
}

// User marks are the group whatever the current atoms are.
TEST_F(PartialMenuTest, UserMarksAreTheGroup) {
  TFormMain& form = startWith(kEthanol);
  select(form, 1, 2);
  model::Store().AtomMark[9] = 1;
  model::Store().AtomMark[8] = 1;
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  answerBox(1);
  form.item("FixFree").Click();
  const model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    SCOPED_TRACE(i);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.AtomFlagText[k][i], i >= 8 ? "0" : "1");
  }
  EXPECT_FALSE(form.item("FixFree").Checked());
  expectOneUndoStep(form, before, 0);
  answerBox(1);
  form.item("delGroup").Click();
  EXPECT_EQ(model::Store().AtomCount, 7);
  EXPECT_EQ(count("O"), 1);
  for (int i = 1; i <= model::Store().AtomCount; ++i) EXPECT_EQ(model::Store().AtomMark[i], 0);
}

TEST_F(PartialMenuTest, CentreOfMassAddsADummy) {
  TFormMain& form = startWith({{"C", 0, 0, 0, 0, 0, 0}, {"O", 1.2, 0, 0, 1, 0, 0}});
  select(form, 1, 2);
  form.item("GroupCenter").Click();
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(model::Store().AtomCount, 2);

  loadMolecule(form, kEthanol);
  select(form, 2, 3);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  dialogs.answerMessage(ui::mrYes);
  form.item("GroupCenter").Click();
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 10);
  EXPECT_EQ(s.AtomSymbol[10], "X");
  // The mass-weighted centre of O3 and H9 lies on their bond, near the oxygen.
  const double o = model::ElementMass[model::ElementIndexOf("O")];
  const double h = model::ElementMass[model::ElementIndexOf("H")];
  EXPECT_NEAR(distance(3, 10), distance(3, 9) * h / (o + h), 1e-6);
  EXPECT_FALSE(form.item("GroupCenter").Checked());
  expectOneUndoStep(form, before, 0);
}

// Each Set command reaches the typed value; the far atom inside the group is refused.
TEST_F(PartialMenuTest, SetValues) {
  TFormMain& form = startWith(mainwindow::testing::carbonChain());
  struct Case {
    const char* label;
    const char* item;
    int a, b, c, d;
    const char* typed;
    double expected;  // Å or degrees
  };
  const Case cases[] = {
      {"length", "ChangeLen", 4, 3, 0, 0, "1.3", 1.3},
      {"same length", "ChangeLen", 4, 3, 0, 0, "1.54", 1.54},
      {"angle", "ChangeAng", 5, 4, 3, 0, "130", 130},
      {"dihedral", "ChangeDihed2", 7, 6, 5, 4, "60", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    loadMolecule(form, mainwindow::testing::carbonChain());
    const int undoBefore = undoCount();
    // The panel's history: the current atom is A, then B, C and D were selected before.
    for (int atom : {c.d, c.c, c.b, c.a})
      if (atom) pick(form, atom);
    const model::StoreSnapshot before = model::TakeStoreSnapshot();
    const std::vector<double> pairs = pairDistances();
    dialogs.answerInput(c.typed);
    form.item(c.item).Click();
    double value = 0;
    if (!c.c)
      value = distance(c.a, c.b);
    else if (!c.d)
      value = model::bangle(1, c.a, c.b, c.c) * kDegree;
    else
      value = model::CalcDihedral(1, c.a, c.b, c.c, c.d) * kDegree;
    EXPECT_NEAR(value, c.expected, 1e-6);
    EXPECT_FALSE(form.item("ChangeValue").Checked());
    // The atoms on the other side did not move relative to each other.
    EXPECT_NEAR(distance(1, 2), 1.54, 1e-6);
    EXPECT_NEAR(model::bangle(1, 1, 2, 3) * kDegree, 112, 1e-6);
    // The typed length the bond already had leaves the shape as it was.
    if (std::string(c.label) == "same length") {
      for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_NEAR(pairDistances()[i], pairs[i], 1e-6);
    }
    expectOneUndoStep(form, before, undoBefore);
  }
  EXPECT_TRUE(dialogs.messages().empty());
}

// The hydrogens that Add Hydrogens places refer to atoms that Set Bond Length then moves:
// every Z-matrix value in the list stays a number.
TEST_F(PartialMenuTest, SetBondLengthAfterAddHydrogensKeepsTheZmatrixFinite) {
  TFormMain& form = startWith(
      {{"C", 0, 0, 0, 0, 0, 0}, {"C", 1.54, 0, 0, 1, 0, 0}, {"O", 1.43, 109.5, 0, 2, 1, 0}});
  form.item("addHAll").Click();
  ASSERT_EQ(model::Store().AtomCount, 9);
  for (const auto& [a, b] : {std::pair{2, 1}, std::pair{3, 2}, std::pair{9, 3}, std::pair{4, 1}}) {
    SCOPED_TRACE(std::to_string(a) + "-" + std::to_string(b));
    pick(form, b);
    pick(form, a);
    dialogs.answerInput("1.2");
    form.item("ChangeLen").Click();
    EXPECT_NEAR(distance(a, b), 1.2, 1e-6);
    const model::MoleculeStore& s = model::Store();
    for (int i = 1; i <= s.AtomCount; ++i)
      for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(std::isfinite(s.AtomGeo[k][i])) << "atom " << i << " value " << k;
    for (const std::string& line : form.editGroup.List1->Items().lines())
      EXPECT_EQ(model::LowerCase(line).find("nan"), std::string::npos) << line;
  }
  EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(PartialMenuTest, SetValueRefusals) {
  TFormMain& form = startWith(kRing);
  model::MakeBonds(0, 1);
  ASSERT_EQ(model::Store().BondCount, 6);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  pick(form, 3);
  pick(form, 2);
  pick(form, 1);
  // An angle inside a ring moves its third atom too.
  dialogs.answerMessage(ui::mrOk);
  form.item("ChangeAng").Click();
  // Not a number, and a cancelled prompt.
  dialogs.answerInput("wide");
  dialogs.answerMessage(ui::mrOk);
  form.item("ChangeLen").Click();
  dialogs.answerInput(std::nullopt);
  form.item("ChangeLen").Click();
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"Invaild Atoms", "Invaild Value"}));
  const std::vector<ui::AskedDialog>& asked = dialogs.asked();
  ASSERT_GE(asked.size(), 3u);
  EXPECT_EQ(asked[1].input.caption, "Change Value");
  EXPECT_EQ(asked[1].input.prompt, "Length？");
  EXPECT_EQ(asked[1].input.value, "1.54");
  EXPECT_FALSE(form.item("ChangeValue").Checked());
  expectUnchanged(before);
}

}  // namespace
