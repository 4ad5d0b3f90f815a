/*
 * Drives the superimpose form through its controls and checks the combo box, the shared
 * superimpose set, the main molecule and the message dialogs. The fixture clears the set and
 * creates the form. Tests then call openThree, which adds three aligned molecules and opens the
 * view over a fourth. The set, the store and CurrentFile are global, so a test reads there what
 * the form changed.
 */
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "fileio/forms/program_settings.h"

#include <gtest/gtest.h>

#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace superimpose {
namespace {

class SuperimposeFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
    // The set is a static that outlives a test: start with the view off and only the empty entry
    // 0.
    superimposeSet() = SuperimposeSet{};
    superimposeViewChanged() = [this](bool on) { viewOn = on; };
    app->CreateForm<ui::Form>(std::string("FormMain"));
    form = &app->CreateForm<TFormSuperimpose>();
    form->host.RedrawMainView = [this] { ++redraws; };
  }
  void TearDown() override {
    superimposeSet() = SuperimposeSet{};
    // The callback captures this fixture, so it must not outlive it.
    superimposeViewChanged() = nullptr;
  }
  static void storeMolecule(int atoms, const std::string& file) {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    // The zigzag in y keeps the first three atoms off one line, so they define the plane the
    // alignment needs.
    for (int i = 0; i < atoms; ++i)
      (void)model::addAtom("C", 6, 1.4 * i, i % 2 == 0 ? 0.0 : 0.8, 0.1 * i);
    for (int i = 1; i < atoms; ++i) (void)model::addBond(i, i + 1, 1);
    model::CurrentFile = file;
  }
  // Three entries of 3, 4 and 5 atoms, then the shown molecule of 2 atoms, view opened.
  void openThree() {
    for (int k = 0; k < 3; ++k) {
      storeMolecule(3 + k, "/w/m" + std::to_string(k + 1) + ".mol");
      // Atom 1 goes to the origin, atom 2 on +x, atom 3 into the xy plane. A failed assertion
      // leaves only this helper, not the test.
      ASSERT_TRUE(SuperimposeAdd(3, 2, 1));
    }
    // Must precede BuildView: opening the view keeps this molecule and its file name as entry 0.
    storeMolecule(2, "/w/shown.mol");
    form->BuildView(1);
  }
  TFormSuperimpose* form = nullptr;
  bool viewOn = false;
  int redraws = 0;
};

TEST_F(SuperimposeFormTest, ViewListsTheMoleculesAndMarksTheChosenOne) {
  ui::testing::ExpectWellFormed(*form);
  EXPECT_EQ(form->BorderStyle(), ui::TBorderStyle::Dialog);
  EXPECT_TRUE(form->StayOnTop());
  openThree();
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(viewOn);
  EXPECT_EQ(form->Label1->Caption(), "3");
  EXPECT_EQ(form->ComboBox1->Items().lines(),
            (std::vector<std::string>{" ", "1 m1.mol", "2 m2.mol", "3 m3.mol"}));
  // 3 + 4 + 5 atoms; the shown molecule's two are not laid out.
  EXPECT_EQ(model::Store().AtomCount, 12);
  form->ComboBox1->userSelect(2);
  EXPECT_EQ(model::CurrentFile, "/w/m2.mol");
  // Display order 3, 2, 1: entry 2's four atoms follow entry 3's five.
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(model::Store().AtomWork[i], i >= 6 && i <= 9) << i;
}

TEST_F(SuperimposeFormTest, ShiftsComeFromTheEditsAndUpDowns) {
  openThree();
  form->Edit1->SetText("1");
  form->Edit1->userKeyPress(U'\r');
  EXPECT_EQ(form->UpDownZ->Position(), 220);
  EXPECT_DOUBLE_EQ(form->shift().z, 1.0);
  // Entry 3 (first in the display) two steps above entry 1 (last).
  const model::MoleculeStore& s = model::Store();
  // Atoms 1, 6 and 10 are each their entry's atom 1, aligned to the origin. Entry e is shifted e -
  // 1 times, and differences cancel the centring.
  EXPECT_NEAR(s.AtomZ[1] - s.AtomZ[10], 2.0, 1e-6);
  EXPECT_NEAR(s.AtomZ[6] - s.AtomZ[10], 1.0, 1e-6);
  EXPECT_NEAR(s.AtomX[1] - s.AtomX[10], 0.0, 1e-6);
  form->UpDownX->userClickButton(ui::TUDBtnType::Next);
  EXPECT_EQ(form->Edit3->Text(), "0.05");
}

TEST_F(SuperimposeFormTest, DeletingRenumbersAndTheLastDeleteRestoresTheMolecule) {
  openThree();
  form->ComboBox1->userSelect(2);
  form->Button2Click();
  EXPECT_EQ(superimposeSet().SuperimposeCount(), 2);
  EXPECT_EQ(form->ComboBox1->Items().lines(), (std::vector<std::string>{" ", "1", "2"}));
  EXPECT_EQ(form->ComboBox1->Text(), "2");
  // The old entry 3 (five atoms) is entry 2 now.
  EXPECT_EQ(superimposeSet().entries[2].atoms.size(), 5u);
  EXPECT_EQ(model::CurrentFile, "/w/m3.mol");
  // Entry 1 both times, since the remaining entry moves down to 1. The second delete empties the
  // set.
  for (int left = 2; left >= 1; --left) {
    form->ComboBox1->SetItemIndex(1);
    form->ComboBox1->SetText("1");
    form->Button2Click();
  }
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(viewOn);
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_EQ(model::CurrentFile, "/w/shown.mol");
}

TEST_F(SuperimposeFormTest, RearrangeAndDatSaveAskAndReport) {
  openThree();
  form->host.pickedAtoms = [] { return std::array<int, 3>{1, 2, 7}; };
  dialogs.answerMessage(ui::mrOk);
  form->resetClick();
  // Atoms 1 and 2 are entry 3's, but 7 is atom 2 of entry 2, hence the last pair.
  EXPECT_EQ(dialogs.messages().back(), "reset error\r\n3 1\r\n3 2\r\n2 2");
  // Atoms 1 to 3 of entry 2, so one entry holds all three.
  form->host.pickedAtoms = [] { return std::array<int, 3>{6, 7, 8}; };
  form->resetClick();
  model::CurrentFile = work.file("temp.dat");
  dialogs.answerMessage(ui::mrNo);
  form->datSaveClick();
  EXPECT_FALSE(work.exists("quorva_1.dat"));
  dialogs.answerMessage(ui::mrYes);
  form->datSaveClick();
  EXPECT_EQ(dialogs.messages().back(), "Save quorva_n.dat 3 files?");
  for (const char* name : {"quorva_1.dat", "quorva_2.dat", "quorva_3.dat", "quorva_1-2.csv"})
    EXPECT_TRUE(work.exists(name)) << name;
}

}  // namespace
}  // namespace superimpose
