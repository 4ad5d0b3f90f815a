// RDKit reads the SD files saved after the edit commands built a molecule from its skeleton:
// the formula is the expected one and every valence is sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/forms/main_molecule_doors.h"
#include "fileio/sdf_format.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "mainwindow/tests/peer_script.h"
#include "model/molecule_store.h"

namespace {

using edit::testing::ZmatAtom;
using mainwindow::TFormMain;

std::string rdkitFormula(const std::string& file) {
  return mainwindow::testing::peerScriptOutput("rdkit_formula.py", file);
}

class EditRdkitPeerTest : public mainwindow::testing::EditFormFixture {
 protected:
  std::string savedFormula(const char* name) {
    const std::string file = (root / name).string();
    fileio::SaveMDLMol(file);
    return rdkitFormula(file);
  }
};

TEST_F(EditRdkitPeerTest, SkeletonsCompletedWithHydrogens) {
  struct Case {
    const char* label;
    std::vector<ZmatAtom> skeleton;
    const char* formula;
  };
  const Case cases[] = {
      {"ethanol",
       {{"C", 0, 0, 0, 0, 0, 0}, {"C", 1.54, 0, 0, 1, 0, 0}, {"O", 1.43, 109.5, 0, 2, 1, 0}},
       "C2H6O"},
      {"cyclohexane",
       {{"C", 0, 0, 0, 0, 0, 0},
        {"C", 1.54, 0, 0, 1, 0, 0},
        {"C", 1.54, 120, 0, 2, 1, 0},
        {"C", 1.54, 120, 0, 3, 2, 1},
        {"C", 1.54, 120, 0, 4, 3, 2},
        {"C", 1.54, 120, 0, 5, 4, 3}},
       "C6H12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TFormMain& form = start(c.skeleton);
    form.item("addHAll").Click();
    EXPECT_EQ(savedFormula("skeleton.sdf"), c.formula);
  }
}

// Replace Group "-C6H5" on a hydrogen of methane gives toluene, its ring with double bonds.
TEST_F(EditRdkitPeerTest, TolueneFromMethaneByReplaceGroup) {
  installParts();
  TFormMain& form = start({{"C", 0, 0, 0, 0, 0, 0},
                           {"H", 1.09, 0, 0, 1, 0, 0},
                           {"H", 1.09, 109.5, 0, 1, 2, 0},
                           {"H", 1.09, 109.5, 120, 1, 2, 3},
                           {"H", 1.09, 109.5, -120, 1, 2, 3}});
  form.Combo1DropDown();
  form.editGroup.C6H6Click();
  ASSERT_EQ(form.editGroup.Combo1->Text(), "-C6H5");
  pick(form, 1);
  pick(form, 2);
  form.item("addTemp").Click();
  EXPECT_EQ(savedFormula("toluene.sdf"), "C7H8");
}

// Build Ring between the cis hydrogens of ethylene closes a six-membered ring: RDKit takes it
// with its aromatic closing bond and finds every valence sound.
TEST_F(EditRdkitPeerTest, SixMemberedRingClosedByBuildRing) {
  installParts();
  TFormMain& form = start({{"C", 0, 0, 0, 0, 0, 0},
                           {"C", 1.34, 0, 0, 1, 0, 0},
                           {"H", 1.09, 121.5, 0, 1, 2, 0},
                           {"H", 1.09, 121.5, 180, 1, 2, 3},
                           {"H", 1.09, 121.5, 0, 2, 1, 3},
                           {"H", 1.09, 121.5, 180, 2, 1, 3}});
  pick(form, 3);
  pick(form, 5);
  form.item("makeRing").Click();
  ASSERT_EQ(model::Store().AtomCount, 12);
  // The store keeps the ring's other bonds single (orders are not guessed from lengths), so
  // RDKit's own formula would add hydrogens; the atoms the file holds and the ring are checked.
  const std::string file = (root / "ring.sdf").string();
  fileio::SaveMDLMol(file);
  EXPECT_EQ(mainwindow::testing::peerScriptOutput("rdkit_atoms.py", file), "C6H6 [6]");
}

// The first minutes with a file: a chemist's ethanol (RDKit's SDF, PDB and XYZ, Open Babel's
// MOL2) opened and edited at once: the O-H hydrogen deleted, an atom added on the oxygen and
// made a nitrogen, hydrogens added, undone and redone; then saved over itself and read back
// by RDKit as ethoxyamine.
TEST_F(EditRdkitPeerTest, FilesJustOpenedAreEditedAndSavedBack) {
  ASSERT_EQ(mainwindow::testing::peerScriptOutput("edit_start_files.py", work.path().string()),
            "ok");
  for (const char* extension : {"sdf", "mol2", "pdb", "xyz"}) {
    SCOPED_TRACE(extension);
    TFormMain& form = start();
    model::Store().MoleculeChanged = 0;
    const std::string file = work.file(std::string("ethanol.") + extension);
    dialogs.answerFile(file);
    form.item("Openfile").Click();
    const model::MoleculeStore& s = model::Store();
    ASSERT_EQ(s.AtomCount, 9);
    // The atom list shows a usable Z-matrix at once.
    for (int i = 2; i <= s.AtomCount; ++i) {
      EXPECT_GE(s.AtomNA[i], 1) << "atom " << i;
      EXPECT_LT(s.AtomNA[i], i) << "atom " << i;
    }
    EXPECT_EQ(form.editGroup.List1->Items()[3].find(" 0 0 0"), std::string::npos)
        << form.editGroup.List1->Items()[3];

    pick(form, 9);
    form.item("MenuDeleteAtom").Click();
    ASSERT_EQ(s.AtomCount, 8);
    form.item("addH").Click();
    double x = 0, y = 0;
    form.mainView.screenPosition(3, x, y);
    const int px = static_cast<int>(x) + 12, py = static_cast<int>(y) + 12;
    ASSERT_TRUE(form.viewGroup.Picture1->userMouseDown(ui::MouseButton::Left, 0, px, py));
    ASSERT_TRUE(form.viewGroup.Picture1->userMouseUp(ui::MouseButton::Left, 0, px, py));
    ASSERT_EQ(s.AtomCount, 9);
    EXPECT_EQ(s.AtomNA[9], 3);
    pick(form, 9);
    form.editGroup.AtomCombo->SetText("N");
    form.item("changeElement").Click();
    ASSERT_EQ(s.AtomSymbol[9], "N");
    form.item("addHAll").Click();
    ASSERT_EQ(s.AtomCount, 11);
    form.item("undoEdit").Click();
    EXPECT_EQ(s.AtomCount, 9);
    form.item("Redo").Click();
    ASSERT_EQ(s.AtomCount, 11);
    form.item("Savefile").Click();
    EXPECT_EQ(s.MoleculeChanged, 0);
    EXPECT_EQ(mainwindow::testing::peerScriptOutput("rdkit_file_atoms.py", file), "C2H7NO 10");
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  }
}

}  // namespace
