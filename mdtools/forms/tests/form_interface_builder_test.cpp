/*
 * Plays the interface builder headless, from choosing two MOL2 cells to building the joined cell.
 * The cell text is written to the work folder and chosen through a scripted file dialog; it then
 * shows in the lattice fields, and the repeat counts and interval give the built size. A build
 * ends in the molecule store, the global cell vectors and a path passed to the `changed` callback.
 * The other tests cover what stops a load or a build. The molecule store, element table and
 * application path are global, so the fixture prepares them for each test.
 */
#include "mdtools/forms/form_interface_builder.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_cell.h"
#include "registry/registry.h"
#include "ui/container_controls.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace mdtools {
namespace {

// A MOL2 cell of two bonded atoms, 10 x 10 x c Å.
std::string cellFile(double c) {
  // std::to_string writes six decimals, 8 as "8.000000", which matches the other box rows.
  const std::string z = std::to_string(c);
  // The last three numbers of each "p" row are one cell axis, so the box is 10 along a, 10 along b
  // and `c` along c.
  return "@<TRIPOS>MOLECULE\ncell\n 2 1 0 0 0\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
         "      1 C1          1.0000    2.0000    3.0000 C.3     1  MOL1     0.0000\n"
         "      2 H2          1.0000    2.0000    4.1000 H       1  MOL1     0.0000\n"
         "@<TRIPOS>BOND\n     1     1     2 1\n@<TRIPOS>COMMENT\nXJ_BOX\n"
         "p 0.000000 10.000000 0.000000 0.000000\np 0.000000 0.000000 10.000000 0.000000\n"
         "p 0.000000 0.000000 0.000000 " +
         z + "\n";
}

class InterfaceBuilderFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    m_savedApp = model::AppPath;
    m_savedNel = model::nel;
    // Only the elements used by `cellFile`, H and C, are given symbols.
    model::ElementEntries.count = 113;
    model::ElementEntries.symbol[1] = "H";
    model::ElementEntries.symbol[6] = "C";
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    app->CreateForm<ui::Form>(std::string("FormMain"));
    window = &app->CreateForm<TFormInterfaceBuilder>();
    // The cells share their a and b lengths, as the builder demands, and differ along c. The sums
    // 8 + 6 and 2 x 8 + 6 therefore show which cell was repeated.
    cell1 = work.write("one.mol2", cellFile(8));
    cell2 = work.write("two.mol2", cellFile(6));
    // As the main window links it: its file, and what the builder makes its file.
    window->windowFile.path = cell1;
    window->windowFile.changed = [this](const std::string& path) { current = path; };
  }
  // These globals outlive the fixture. A build sets MDCellSet, and without the reset a later test
  // would start with a simulation cell.
  void TearDown() override {
    model::AppPath = m_savedApp;
    model::ElementEntries.count = m_savedNel;
    model::MDCellSet = false;
  }
  // Loads a file into cell 0 or 1 by clicking its Browse button. The dialog's answer has to be
  // queued before the click, because the click opens the dialog.
  void browse(int cell, const std::string& file) {
    dialogs.answerFile(file, 1);
    EXPECT_TRUE(
        window->find<ui::Button>(cell == 0 ? "ButtonBrowse1" : "ButtonBrowse2").userClick());
  }
  TFormInterfaceBuilder* window = nullptr;
  std::string cell1, cell2;
  std::string current;  // the main window's file as the builder last set it
  std::string m_savedApp;
  int m_savedNel = 0;
};

TEST_F(InterfaceBuilderFormTest, BrowsePreviewAndBuild) {
  ui::testing::ExpectWellFormed(*window);
  window->Show();
  EXPECT_EQ(window->directionImage(), "c1.png");
  EXPECT_FALSE(window->ButtonPrevious->Enabled());
  browse(0, cell1);
  browse(1, cell2);
  EXPECT_EQ(window->EditFile[1]->Text(), cell2);
  // The first index is the cell; 0 to 2 of the second are the lengths a, b, c and 3 to 5 the
  // angles.
  EXPECT_EQ(window->EditLattice[0][2]->Text(), "8.0000");
  EXPECT_EQ(window->EditLattice[1][5]->Text(), "90.0000");
  EXPECT_TRUE(window->ButtonNext->userClick());
  EXPECT_TRUE(window->RadioButtonOrderReverse->userClick());
  // The picture follows the stacking order: "c1.png" for normal, "c2.png" for reverse. The order
  // is set back to normal before going on.
  EXPECT_EQ(window->directionImage(), "c2.png");
  EXPECT_TRUE(window->RadioButtonOrderNormal->userClick());
  EXPECT_TRUE(window->ButtonNext->userClick());
  // Two clicks on Next reach the last step, where the button has to be disabled.
  EXPECT_FALSE(window->ButtonNext->Enabled());
  // The interval counts twice because the built cell repeats: one gap lies between the two cells,
  // the other between the second cell and the next copy of the first.
  EXPECT_EQ(window->EditBuilt[2]->Text(), "20.0000");  // 8 + 6 + 2 x 3
  // The in-plane counts of cell 2 follow cell 1's; its count along c is its own.
  EXPECT_TRUE(window->EditNumber[0][0]->userSetText("2"));
  EXPECT_EQ(window->EditNumber[1][0]->Text(), "2");
  EXPECT_FALSE(window->EditNumber[1][0]->Enabled());
  // Cell 1 now adds 2 x 8 along c, so the length becomes 16 + 6 + 2 x 3 = 28, while a is 2 x 10 =
  // 20.
  EXPECT_TRUE(window->EditNumber[0][2]->userSetText("2"));
  EXPECT_EQ(window->EditBuilt[0]->Text(), "20.0000");
  EXPECT_EQ(window->EditBuilt[2]->Text(), "28.0000");

  // The name is given without an extension; with the first file type chosen the builder adds
  // ".mol2", as the path in `current` shows.
  dialogs.answerFile(work.file("built"), 1);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(window->ButtonBuild->userClick());
  EXPECT_EQ(current, work.file("built.mol2"));
  const model::MoleculeStore& s = model::Store();
  // Cell 1 twice along a and c, cell 2 twice along a.
  EXPECT_EQ(s.AtomCount, 4 * 2 + 2 * 2);
  // Each copy of a cell brings its one bond: four copies of cell 1 and two of cell 2.
  EXPECT_EQ(s.BondCount, 6);
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_NEAR(model::MDCellVectors[2][2], 28, 1e-6);
  EXPECT_NEAR(model::MDCellVectors[0][0], 20, 1e-6);
  EXPECT_EQ(dialogs.pending(), 0u);
}

// Only a message answer is queued for each click on Build, and no file answer, so the check has to
// stop the build before it asks for a name.
TEST_F(InterfaceBuilderFormTest, ChecksComeBeforeAnyDialog) {
  browse(0, cell1);
  browse(1, cell2);
  struct Case {
    ui::Edit* edit;
    std::string text, message;
  };
  // Each case spoils one field. The last makes a of cell 2 12 against 10 in cell 1, so the two
  // faces no longer match.
  for (const Case& c : {Case{window->EditInterval, "-1", "Invalid interval."},
                        Case{window->EditNumber[0][1], "0", "Invalid repeat number."},
                        Case{window->EditLattice[1][0], "12", "Inteface must be same shape."}}) {
    const std::string before = c.edit->Text();
    EXPECT_TRUE(c.edit->userSetText(c.text));
    dialogs.answerMessage(ui::mrOk);
    EXPECT_TRUE(window->ButtonBuild->userClick());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back(), c.message);
    // The old text goes back, so the next case fails for its own reason and not for this one.
    EXPECT_TRUE(c.edit->userSetText(before));
  }
}

// "both" fits a .mol2 and a .cif file, so a message comes and the dialog opens a second time.
// "one" fits only one.mol2 and is completed without a question; a cancelled dialog gives an empty
// string.
TEST_F(InterfaceBuilderFormTest, ATypedNameMatchingBothKindsAsksAgain) {
  work.write("both.mol2", cellFile(8));
  work.write("both.cif", "data_x\n");
  dialogs.answerFile(work.file("both"), 1);
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerFile(work.file("both.mol2"), 1);
  EXPECT_EQ(window->SelectCellFile(), work.file("both.mol2"));
  dialogs.answerFile(work.file("one"), 1);
  EXPECT_EQ(window->SelectCellFile(), cell1);
  dialogs.answerFile(std::nullopt);
  EXPECT_EQ(window->SelectCellFile(), "");
}

// A changed molecule is not replaced by a cell file without the question.
TEST_F(InterfaceBuilderFormTest, AChangedMoleculeIsAskedFor) {
  model::addAtom("C", 6, 0, 0, 0);
  // Marks the store's single atom as unsaved work, which is what makes Browse ask before it loads.
  model::Store().MoleculeChanged = 1;
  dialogs.answerFile(cell1, 1);
  dialogs.answerMessage(ui::mrCancel);
  EXPECT_TRUE(window->find<ui::Button>("ButtonBrowse1").userClick());
  // The cell file holds two atoms, so a count of 1 shows that the store was left alone after
  // Cancel.
  EXPECT_EQ(model::Store().AtomCount, 1);
  EXPECT_EQ(window->EditLattice[0][0]->Text(), "");
}

// A cell file the reader refuses is shown in the reader's box, naming the file; the fields
// stay empty and the window keeps its file.
TEST_F(InterfaceBuilderFormTest, ACellTheReaderRefusesIsShown) {
  // The header announces two atoms and one bond, but the file ends before either section.
  const std::string bad = work.write("bad.mol2", "@<TRIPOS>MOLECULE\ncell\n 2 1 0 0 0\n");
  dialogs.answerFile(bad, 1);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(window->find<ui::Button>("ButtonBrowse1").userClick());
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_NE(dialogs.messages().front().find(bad), std::string::npos) << dialogs.messages().front();
  EXPECT_EQ(window->EditFile[0]->Text(), "");
  EXPECT_EQ(window->EditLattice[0][0]->Text(), "");
  // `current` is filled only by the `changed` callback, so an empty string means the callback did
  // not report a new file.
  EXPECT_EQ(current, "");
  EXPECT_EQ(dialogs.pending(), 0u);
}

}  // namespace
}  // namespace mdtools
