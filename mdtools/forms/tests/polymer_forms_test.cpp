/*
 * Drives the polymer builders, the cell builder, the monomer mapping and the setting and naming
 * dialogs headless. The builds go only as far as the checks that stop them, so no polymer tool
 * runs here. Tests put files into the program folder or atoms into the global store, queue answers
 * for the boxes they expect, and then click. An answer must be queued before its click, because
 * the handler opens its dialogs inside the click. newMessages() returns the boxes since its last
 * call, so comparing the whole list also proves that nothing else was asked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/form_copolymer_builders.h"
#include "mdtools/forms/form_homo_polymer_builder.h"
#include "mdtools/forms/form_kestrovans.h"
#include "mdtools/forms/form_polymer_cell_builder.h"
#include "mdtools/forms/form_polymer_setting.h"
#include "mdtools/forms/tests/polymer_form_fixture.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_cell.h"
#include "ui/grid_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// This suite adds only a name to the shared fixture. GoogleTest makes a new fixture object for
// each test, so SetUp clears the store and the backbone every time and the count of seen messages
// starts at zero.
class PolymerBuildersTest : public testing::PolymerFormTest {};

// A failed check ends the build, so the order shows in which message comes out: name, overwrite
// question, degree, monomer. No monomer is selected until the end, and still the degree is
// reported first.
TEST_F(PolymerBuildersTest, HomoBuilderChecksInOrder) {
  addMonomer("propylene.xjo", "PP");
  auto& form = app->CreateForm<TFormHomoPolymerBuilder>();
  ui::testing::ExpectWellFormed(form);
  form.Show();
  EXPECT_EQ(form.ListBoxMonomer->Items().lines(), Strings{"PP"});
  EXPECT_FALSE(form.ButtonDisplay->Enabled());
  EXPECT_FALSE(form.EditRacemoRatio->Enabled());
  ASSERT_TRUE(form.RadioButtonAtactic->userClick());
  EXPECT_TRUE(form.EditRacemoRatio->Enabled());
  ASSERT_TRUE(form.RadioButtonIsotactic->userClick());
  EXPECT_FALSE(form.EditRacemoRatio->Enabled());

  // ASSERT_TRUE inside a lambda returns from the lambda only: a button that cannot be clicked
  // fails the test, but the test body goes on.
  const auto build = [&] { ASSERT_TRUE(form.find<ui::Button>("ButtonBuild").userClick()); };
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), Strings{"Name the polymer."});
  // The degree is checked after the overwrite question, and No ends the build silently.
  fs::create_directories(program.file("zpq"));
  const std::string zpq = program.write("zpq/iPP.zpq", "old");
  // The name is trimmed before the path is made, so this leads to zpq/iPP.zpq, the file written
  // above, and with it to the overwrite question.
  form.EditPolymerName->SetText("  iPP ");
  dialogs.answerMessage(ui::mrNo);
  build();
  EXPECT_EQ(newMessages(), Strings{zpq + " already exists. Overwrite?"});
  // Text that is no number fails the same check as 0. The question returns on every click, so each
  // pass queues two answers: Yes to get past it and OK for the message.
  for (const char* degree : {"0", "abc"}) {
    SCOPED_TRACE(degree);
    form.EditDegree->SetText(degree);
    dialogs.answerMessage(ui::mrYes);
    dialogs.answerMessage(ui::mrOk);
    build();
    EXPECT_EQ(newMessages(),
              (Strings{zpq + " already exists. Overwrite?", "Degree must be more than 0."}));
  }
  form.EditDegree->SetText("4");
  dialogs.answerMessage(ui::mrYes);
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), (Strings{zpq + " already exists. Overwrite?", "Select Monomer."}));
  // Agreeing to overwrite does not touch the file by itself: after three builds answered with Yes
  // and stopped by a later check it still holds its old text.
  EXPECT_EQ(program.read("zpq/iPP.zpq"), "old");
  ASSERT_TRUE(form.ListBoxMonomer->userSelect(0));
  EXPECT_TRUE(form.ButtonDisplay->Enabled());
  EXPECT_TRUE(form.ButtonDelete->Enabled());
}

TEST_F(PolymerBuildersTest, DisplayAsksAboutAChangedMoleculeAndDeleteAsksByName) {
  addMonomer("propylene.xjo", "PP");
  // The atom line has two coordinates instead of three, and the header announces two atoms where
  // one follows. The file is listed all the same; the damage comes out at Display.
  program.write("xjo/broken.xjo",
                "@<TRIPOS>MOLECULE\nx\n 2 0 0 0 0\nSMALL\n\n@<TRIPOS>ATOM\n"
                "      1 C 0.0 0.0 C.3 1 U 0\n");
  auto& form = app->CreateForm<TFormHomoPolymerBuilder>();
  form.Show();
  ASSERT_EQ(form.ListBoxMonomer->Items().lines(), (Strings{"PP", "broken"}));
  // One oxygen with the changed flag set plays the unsaved work. Cancel keeps it, so the count
  // stays 1; No drops it and loads the 11 atoms of PP.
  model::addAtom("O", 8, 0, 0, 0);
  model::Store().MoleculeChanged = 1;
  ASSERT_TRUE(form.ListBoxMonomer->userSelect(0));
  dialogs.answerMessage(ui::mrCancel);
  ASSERT_TRUE(form.ButtonDisplay->userClick());
  EXPECT_EQ(model::Store().AtomCount, 1);
  dialogs.answerMessage(ui::mrNo);
  ASSERT_TRUE(form.ButtonDisplay->userClick());
  EXPECT_EQ(model::Store().AtomCount, 11);
  // The backbone holds atom numbers from head to tail: hydrogen 7, carbons 2 and 3, hydrogen 9.
  // AtomMark is indexed by the same numbers, so atom 3 on the backbone is marked and atom 1 beside
  // it is not.
  EXPECT_EQ(model::MonomerBackbone, (std::vector<int>{7, 2, 3, 9}));
  EXPECT_EQ(model::Store().AtomMark[3], 1);
  EXPECT_EQ(model::Store().AtomMark[1], 0);
  // Drops the save questions, so that the size check below counts only what the damaged file
  // brings up.
  newMessages();

  // A damaged monomer file: the central reader's error, the molecule on screen kept.
  ASSERT_TRUE(form.ListBoxMonomer->userSelect(1));
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.ButtonDisplay->userClick());
  const Strings shown = newMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(program.file("xjo/broken.xjo") + ":"), std::string::npos) << shown[0];
  EXPECT_EQ(model::Store().AtomCount, 11);

  const std::string file = program.file("xjo/PP.xjo");
  ASSERT_TRUE(form.ListBoxMonomer->userSelect(0));
  dialogs.answerMessage(ui::mrNo);
  ASSERT_TRUE(form.ButtonDelete->userClick());
  EXPECT_EQ(newMessages(), Strings{"Delete " + file + "?"});
  EXPECT_TRUE(fs::exists(file));
  dialogs.answerMessage(ui::mrYes);
  ASSERT_TRUE(form.ButtonDelete->userClick());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(form.ListBoxMonomer->Items().lines(), Strings{"broken"});
  EXPECT_FALSE(form.ButtonDelete->Enabled());
}

// The degree is the sum of the row numbers plus one for each chosen end: 10 + 5 + 1 + 1 = 17.
// Removing the row of 5 leaves 12, and losing both ends leaves 10.
TEST_F(PolymerBuildersTest, BlockBuilderCountsTheDegreeAndFollowsDeletedEnds) {
  addMonomer("propylene.xjo", "PP");
  addMonomer("ethylene.xjo", "PE");
  addMonomer("methyl_cap.xjo", "cap");
  auto& form = app->CreateForm<TFormBlockPolymerBuilder>();
  ui::testing::ExpectWellFormed(form);
  form.Show();
  // The end lists start with an empty entry for no end monomer, which the internal list does not
  // have. So "cap" is index 3 in the end lists but index 2 in the internal one.
  EXPECT_EQ(form.ComboBoxFirstMonomer->Items().lines(), (Strings{"", "PE", "PP", "cap"}));
  EXPECT_EQ(form.ComboBoxInternalMonomer->Text(), "PE");
  form.EditPolymerName->SetText("AB");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.find<ui::Button>("ButtonBuild").userClick());
  EXPECT_EQ(newMessages(), Strings{"Degree must be more than 0."});
  const auto add = [&](int monomer, const char* number) {
    ASSERT_TRUE(form.ComboBoxInternalMonomer->userSelect(monomer));
    form.EditValue->SetText(number);
    ASSERT_TRUE(form.find<ui::Button>("ButtonAdd").userClick());
  };
  dialogs.answerMessage(ui::mrOk);
  add(0, "0");
  EXPECT_EQ(newMessages(), Strings{"Invalid Number of Monomers."});
  add(0, "10");
  add(1, "5");
  ASSERT_TRUE(form.ComboBoxFirstMonomer->userSelect(3));
  ASSERT_TRUE(form.ComboBoxLastMonomer->userSelect(3));
  EXPECT_EQ(form.EditDegree->Text(), "17");
  EXPECT_FALSE(form.ButtonDeleteFromList->Enabled());
  ASSERT_TRUE(form.ListViewInternalMonomerUsed->userSelect(1));
  EXPECT_TRUE(form.ButtonDeleteFromList->Enabled());
  ASSERT_TRUE(form.ButtonDeleteFromList->userClick());
  EXPECT_EQ(form.EditDegree->Text(), "12");
  // Deleting the monomer chosen as both ends resets them to none.
  ASSERT_TRUE(form.ComboBoxInternalMonomer->userSelect(2));
  dialogs.answerMessage(ui::mrYes);
  ASSERT_TRUE(form.find<ui::Button>("ButtonDelete").userClick());
  EXPECT_EQ(newMessages(), Strings{"Delete " + program.file("xjo/cap.xjo") + "?"});
  EXPECT_EQ(form.ComboBoxFirstMonomer->ItemIndex(), 0);
  EXPECT_EQ(form.ComboBoxLastMonomer->Items().lines(), (Strings{"", "PE", "PP"}));
  EXPECT_EQ(form.EditDegree->Text(), "10");
}

TEST_F(PolymerBuildersTest, RandomBuilderChecksDegreeAndRatios) {
  addMonomer("propylene.xjo", "PP");
  addMonomer("ethylene.xjo", "PE");
  auto& form = app->CreateForm<TFormRandomPolymerBuilder>();
  ui::testing::ExpectWellFormed(form);
  form.Show();
  const auto add = [&](int monomer, const char* ratio) {
    ASSERT_TRUE(form.ComboBoxInternalMonomer->userSelect(monomer));
    form.EditValue->SetText(ratio);
    ASSERT_TRUE(form.find<ui::Button>("ButtonAdd").userClick());
  };
  // A ratio must be above 0 and at most 1. Both bounds are covered: 0 is refused here, while 1 is
  // accepted right after the loop.
  for (const char* ratio : {"0", "1.5", "x"}) {
    SCOPED_TRACE(ratio);
    dialogs.answerMessage(ui::mrOk);
    add(0, ratio);
    EXPECT_EQ(newMessages(), Strings{"Invalid Ratio."});
  }
  add(0, "1");
  EXPECT_EQ(form.ListViewInternalMonomerUsed->ItemCount(), 1);
  // The button waits for a row; its handler still names what is missing.
  EXPECT_FALSE(form.ButtonDeleteFromList->Enabled());
  dialogs.answerMessage(ui::mrOk);
  form.ButtonDeleteFromListClick();
  EXPECT_EQ(newMessages(), Strings{"Select a Polymer."});
  ASSERT_TRUE(form.ListViewInternalMonomerUsed->userSelect(0));
  ASSERT_TRUE(form.ButtonDeleteFromList->userClick());

  const auto build = [&] { ASSERT_TRUE(form.find<ui::Button>("ButtonBuild").userClick()); };
  form.EditPolymerName->SetText("R");
  // Each end takes one unit of the degree. With both chosen, 2 would leave nothing for the
  // internal monomers, so 3 is the smallest degree that gets through.
  ASSERT_TRUE(form.ComboBoxFirstMonomer->userSelect(1));
  ASSERT_TRUE(form.ComboBoxLastMonomer->userSelect(1));
  form.EditDegree->SetText("2");
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), Strings{"Degree must be more than 2."});
  form.EditDegree->SetText("3");
  // The sum is compared with a tolerance: 0.5 + 0.49 = 0.99 is refused, while 0.5 + 0.495 = 0.995
  // further down passes. The limit lies between 0.005 and 0.01 away from 1.
  add(0, "0.5");
  add(1, "0.49");
  EXPECT_EQ(form.EditRatioSum->Text(), model::FloatToStr(0.99));
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), Strings{"Sum of Ratio does not equals to 1."});
  ASSERT_TRUE(form.ListViewInternalMonomerUsed->userSelect(1));
  ASSERT_TRUE(form.ButtonDeleteFromList->userClick());
  add(1, "0.495");
  // The sum passes; the name the batch line would act on stops the build before any file.
  form.EditPolymerName->SetText("R%PATH%");
  dialogs.answerMessage(ui::mrOk);
  build();
  const Strings shown = newMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("R%PATH%"), std::string::npos) << shown[0];
  EXPECT_FALSE(fs::exists(program.file("zpq")));
  // A backslash in the name would be a folder separator in the batch lines: refused too.
  form.EditPolymerName->SetText("R\\S");
  dialogs.answerMessage(ui::mrOk);
  build();
  const Strings backslash = newMessages();
  ASSERT_EQ(backslash.size(), 1u);
  EXPECT_NE(backslash[0].find("R\\S.bat\" holds \"\\\""), std::string::npos) << backslash[0];
  EXPECT_FALSE(fs::exists(program.file("zpq")));
}

class PolymerCellBuilderTest : public testing::PolymerFormTest {};

TEST_F(PolymerCellBuilderTest, KeepsTheBoxInStepWithTheMass) {
  auto& form = app->CreateForm<TFormPolymerCellBuilder>();
  ui::testing::ExpectWellFormed(form);
  form.Show();
  EXPECT_EQ(form.EditZAxisLength->Text(), "-");
  EXPECT_FALSE(form.EditZAxisLength->Enabled());
  // With the mass in g/mol, the density in g/cm3 and lengths in angstrom, the volume is mass /
  // (0.60221413 * density). Here 1204.42826 / 0.60221413 = 2000, so z is 10 when the form's
  // starting x, y and density multiply to 200.
  form.mass = 1204.42826;
  form.UpdateBox();
  EXPECT_EQ(form.EditZAxisLength->Text(), "10.0000");
  // At density 1.0 this mass fills 602.21413 / 0.60221413 = 1000 cubic angstrom, a cube with an
  // edge of 10. In cubic mode the derived x edge sets the others too, which is why y is disabled
  // along with x.
  form.mass = 602.21413;
  ASSERT_TRUE(form.CheckBoxCubicCell->userClick());
  ASSERT_TRUE(form.RadioButtonXAxisLength->userClick());
  ASSERT_TRUE(form.EditDensity->userSetText("1.0"));
  EXPECT_EQ(form.EditXAxisLength->Text(), "10.0000");
  EXPECT_EQ(form.EditZAxisLength->Text(), "10.0000");
  EXPECT_TRUE(form.EditDensity->Enabled());
  EXPECT_FALSE(form.EditXAxisLength->Enabled());
  EXPECT_FALSE(form.EditYAxisLength->Enabled());
  // The radio button picks the quantity to derive, and that one cannot be typed. Turned round, the
  // 10 x 10 x 10 cube and the same mass give the density 1.0000 back.
  ASSERT_TRUE(form.RadioButtonDensity->userClick());
  EXPECT_FALSE(form.EditDensity->Enabled());
  EXPECT_TRUE(form.EditXAxisLength->Enabled());
  EXPECT_EQ(form.EditDensity->Text(), "1.0000");
}

TEST_F(PolymerCellBuilderTest, BuildChecksInOrder) {
  fs::create_directories(program.file("zpq"));
  fs::copy_file(toolData("propylene.xjo"), program.file("zpq/PP.zpq"));
  program.write("zpq/odd.zpq", "@<TRIPOS>ATOM\n 1 Q 0 0 0 Qq 1 U 0\n");
  auto& form = app->CreateForm<TFormPolymerCellBuilder>();
  form.Show();
  EXPECT_EQ(form.ListBoxPolymerAvailable->Items().lines(), (Strings{"PP", "odd"}));
  const auto build = [&] { ASSERT_TRUE(form.find<ui::Button>("ButtonBuild").userClick()); };
  // With no polymers the derived z is "-", and the list is checked after the lengths.
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), Strings{"Select Polymers."});
  // Each pass spoils one field and then puts its old text back, so that the next field is the only
  // wrong one when its turn comes.
  for (const auto& [edit, text, message] :
       {std::tuple{form.EditDensity, "0", "Invalid Value of Density."},
        std::tuple{form.EditXAxisLength, "x", "Invalid Value of X-Axis Length."},
        std::tuple{form.EditYAxisLength, "-2", "Invalid Value of Y-Axis Length."}}) {
    SCOPED_TRACE(message);
    const std::string kept = edit->Text();
    edit->SetText(text);
    dialogs.answerMessage(ui::mrOk);
    build();
    EXPECT_EQ(newMessages(), Strings{message});
    edit->SetText(kept);
  }
  // A type without an element: the message names it, and no box is derived.
  ASSERT_TRUE(form.ListBoxPolymerAvailable->userSelect(1));
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.find<ui::Button>("ButtonAdd").userClick());
  Strings shown = newMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], program.file("zpq/odd.zpq") + ":2: the atom type \"Qq\" names no element");
  EXPECT_EQ(form.EditZAxisLength->Text(), "-");
  // The polymer with the unknown type did get a row in the used list. It is removed so that the
  // mass checked below comes from PP alone.
  ASSERT_TRUE(form.ListViewPolymerUsed->userSelect(0));
  ASSERT_TRUE(form.find<ui::Button>("ButtonDelete").userClick());
  ASSERT_TRUE(form.ListBoxPolymerAvailable->userSelect(0));
  form.EditNumber->SetText("0");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form.find<ui::Button>("ButtonAdd").userClick());
  EXPECT_EQ(newMessages(), Strings{"Invalid Number of Polymers."});
  form.EditNumber->SetText("2");
  ASSERT_TRUE(form.find<ui::Button>("ButtonAdd").userClick());
  // The file holds C3H8, 3 * 12.011 + 8 * 1.008 = 44.097 per molecule, and two of them are added.
  // The margin allows for rounding in the element table's masses.
  EXPECT_NEAR(form.mass, 2 * 44.097, 0.01);
  EXPECT_NE(form.EditZAxisLength->Text(), "-");
  // The save name gets ".mol2" behind a capital extension; a folder a batch line would act
  // on (%) or take for two (a backslash) is refused before anything is written.
  for (const char* folder : {"a%b", "a\\b"}) {
    SCOPED_TRACE(folder);
    // On Linux a backslash is an ordinary character in a name, so "a\b" is one folder that can be
    // made and then checked to be still empty.
    fs::create_directories(work.file(folder));
    dialogs.answerFile(work.file(folder) + "/box.MOL2", 1);
    dialogs.answerMessage(ui::mrOk);
    build();
    shown = newMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(work.file(folder)), std::string::npos) << shown[0];
    EXPECT_TRUE(fs::is_empty(work.file(folder)));
  }
  // The last dialog asked is the message box of the refusal, so the save dialog is the one before
  // it.
  EXPECT_EQ(dialogs.asked()[dialogs.asked().size() - 2].file.filter,
            "MOL2(*.mol2)|*.mol2|All(*.*)|*.*");
  // MPI without a whole number of processes.
  ASSERT_TRUE(form.CheckBoxMPI->userClick());
  EXPECT_TRUE(form.EditProcs->Enabled());
  form.EditProcs->SetText("two");
  dialogs.answerFile(work.file("box.mol2"), 1);
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), Strings{"Invalid number of processes"});
  // No input file exists, so the process count is checked before anything is written for the
  // tools.
  EXPECT_FALSE(fs::exists(work.file("box.inp")));
}

class MonomerMappingTest : public testing::PolymerFormTest {
 protected:
  // A bead chain A-B-A with its backbone, saved as MOL2.
  void storeChain(const char* last = "A") {
    model::addAtom("A", 201, 0, 0, 0);
    model::addAtom("B", 202, 3, 0, 0);
    model::addAtom(last, 201, 6, 0, 0);
    model::addBond(1, 2, 1);
    model::addBond(2, 3, 1);
    model::MonomerBackbone = {1, 2, 3};
  }
};

TEST_F(MonomerMappingTest, BuildChecksInOrder) {
  addMonomer("propylene.xjo", "PP");
  addMonomer("ethylene.xjo", "PE");
  storeChain();
  auto& form = app->CreateForm<TFormKestrovans>();
  // Only the path is set and no file is written: Setup fills the grid from the atoms in the store.
  form.windowFile.path = work.file("cg.mol2");
  ui::testing::ExpectWellFormed(form);
  form.Setup();
  ui::StringGrid& grid = *form.StringGridMonomer;
  // One header row and one row for each distinct bead name, so the two A beads share a row. Cells
  // takes the column first: (1, 1) is the monomer chosen for A.
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(0, 1) + grid.Cells(1, 1), "A(not selected)");
  EXPECT_EQ(grid.Cells(0, 2), "B");
  EXPECT_EQ(form.ComboBoxMonomer->Items().lines(), (Strings{"(not selected)", "PE", "PP"}));
  EXPECT_FALSE(form.ComboBoxMonomer->Visible());
  // The combo box is there only while a cell of the monomer column is being filled: selecting the
  // cell opens it at the cell's present entry, and a choice writes the text into the grid and
  // hides it.
  ASSERT_TRUE(grid.userSelectCell(1, 1));
  EXPECT_TRUE(form.ComboBoxMonomer->Visible());
  EXPECT_EQ(form.ComboBoxMonomer->ItemIndex(), 0);
  ASSERT_TRUE(form.ComboBoxMonomer->userSelect(2));
  EXPECT_FALSE(form.ComboBoxMonomer->Visible());
  EXPECT_EQ(grid.Cells(1, 1), "PP");
  const auto build = [&] { ASSERT_TRUE(form.find<ui::Button>("ButtonBuild").userClick()); };
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), Strings{"Select a monomer for B."});
  ASSERT_TRUE(grid.userSelectCell(1, 2));
  ASSERT_TRUE(form.ComboBoxMonomer->userSelect(1));
  form.EditDensity->SetText("0");
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), Strings{"Set positive value for the density."});
  form.EditDensity->SetText("1.0");

  // A branched bead, then backbones that do not cover the chain.
  model::addAtom("A", 201, 3, 3, 0);
  model::addBond(2, 4, 1);
  dialogs.answerMessage(ui::mrOk);
  build();
  EXPECT_EQ(newMessages(), Strings{"Atom #2 has more than 2 bonds\r\nThis menu is available only "
                                   "for linear polymers."});
  // Lowering the counts cuts off atom 4 and its bond, the last ones added, which makes the chain
  // linear again.
  model::Store().AtomCount = 3;
  model::Store().BondCount = 2;
  // The first backbone leaves out atom 3. The second names every atom, but 1 and 3 are not bonded,
  // so the order has to follow the bonds. The reversed {3, 2, 1} set afterwards gets past this
  // check: either end may come first.
  for (const std::vector<int>& backbone : {std::vector<int>{1, 2}, std::vector<int>{1, 3, 2}}) {
    model::MonomerBackbone = backbone;
    dialogs.answerMessage(ui::mrOk);
    build();
    EXPECT_EQ(newMessages(), Strings{"Backbone atoms are not set."});
  }
  model::MonomerBackbone = {3, 2, 1};
  // A model that is no MOL2 file is saved as one first; Cancel ends the build.
  form.windowFile.path = work.file("cg.xyz");
  dialogs.answerMessage(ui::mrCancel);
  build();
  EXPECT_EQ(newMessages(), Strings{"Save as mol2 before mapping monomers."});
  // A changed MOL2 file is saved when the user agrees; Cancel ends the build.
  form.windowFile.path = work.file("cg.mol2");
  model::Store().MoleculeChanged = 1;
  dialogs.answerMessage(ui::mrCancel);
  build();
  EXPECT_EQ(newMessages(), Strings{"Save file ?"});
  EXPECT_FALSE(fs::exists(work.file("cg.inp")));
}

class PolymerSettingTest : public testing::PolymerFormTest {};

TEST_F(PolymerSettingTest, OkTakesTheFoldersAndCancelKeepsThem) {
  auto& form = app->CreateForm<TFormPolymerSetting>();
  ui::testing::ExpectWellFormed(form);
  const std::string xjo = fileio::MonomerFolder, zpq = fileio::PolymerFolder;
  // ShowModal does not return until the form closes, so the clicks have to come from a callback
  // set beforehand.
  app->headlessLoop().onModal([&](ui::Form&) {
    EXPECT_EQ(form.EditMonomerFolder->Text(), xjo);
    dialogs.answerFolder(work.file("m"));
    ASSERT_TRUE(form.find<ui::Button>("ButtonBrowseXjo").userClick());
    EXPECT_EQ(dialogs.asked().back().input.caption, "Select xjo Folder");
    ASSERT_TRUE(form.find<ui::Button>("ButtonCancel").userClick());
  });
  form.ShowModal();
  EXPECT_EQ(fileio::MonomerFolder, xjo);
  // The cancelled run left another folder in the monomer field. OK still stores the old one here,
  // so the fields are filled from the settings again at each showing. The polymer folder is taken
  // as typed.
  app->headlessLoop().onModal([&](ui::Form&) {
    dialogs.answerFolder(std::nullopt);
    ASSERT_TRUE(form.find<ui::Button>("ButtonBrowseZpq").userClick());
    form.EditPolymerFolder->SetText("/nowhere/zpq");
    ASSERT_TRUE(form.find<ui::Button>("ButtonOK").userClick());
  });
  form.ShowModal();
  EXPECT_EQ(fileio::MonomerFolder, xjo);
  EXPECT_EQ(fileio::PolymerFolder, "/nowhere/zpq");
  fileio::PolymerFolder = zpq;
}

TEST_F(PolymerSettingTest, TheNameDialogWantsAName) {
  auto& form = app->CreateForm<TFormRegisterMonomer>();
  ui::testing::ExpectWellFormed(form);
  app->headlessLoop().onModal([&](ui::Form&) {
    EXPECT_EQ(form.LabelHead->Caption(), "Head : 6");
    EXPECT_EQ(form.LabelTail->Caption(), "Tail : 5");
    // OK without a name brings up a message and leaves the dialog open, so the name can be typed
    // and OK pressed again in the same modal run.
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form.find<ui::Button>("ButtonOK").userClick());
    EXPECT_TRUE(form.Visible());
    form.EditName->SetText(" vinyl ");
    ASSERT_TRUE(form.find<ui::Button>("ButtonOK").userClick());
  });
  // Setup returns the trimmed name, or an empty text after Cancel even when something was typed.
  // The edit is empty again afterwards, so no name carries over to the next monomer.
  EXPECT_EQ(form.Setup(6, 5), "vinyl");
  EXPECT_EQ(newMessages(), Strings{"Name the monomer."});
  EXPECT_EQ(form.EditName->Text(), "");
  app->headlessLoop().onModal([&](ui::Form&) {
    form.EditName->SetText("x");
    ASSERT_TRUE(form.find<ui::Button>("ButtonCancel").userClick());
  });
  EXPECT_EQ(form.Setup(1, 2), "");
}

}  // namespace
}  // namespace mdtools
