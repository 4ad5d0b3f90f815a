// The LAMMPS items of the main menu, played as the user plays them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/dpd/forms/form_dpd_cell_builder.h"
#include "engines/md/lammps/forms/form_lammps_keywords.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/animation/frame_loaders.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/molecule_store.h"
#include "model/store_symbols.h"
#include "ui/dialogs.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

// Drives the LAMMPS and DPD menu items on a main window made with the full set of forms. A test
// queues the answers for the coming dialogs in the order they will be asked, clicks the item, then
// checks the messages, the molecule store and the current file. Program paths, keyword settings
// and frame loaders are process-wide, so what a test changes there can reach the next one.
class LammpsMenuTest : public testing::ShellFixture {
 protected:
  // The dialog test leaves "250" in the shared keyword settings, and the "LAMMPS" loader outlives
  // the test too. Both are reset so that the next test does not inherit them.
  void TearDown() override {
    lammps::lammpsKeywords() = lammps::LammpsKeywords{};
    animation::setFrameLoader("LAMMPS", nullptr);
  }
};

TEST_F(LammpsMenuTest, ItemsShowTheDialogRunAndImport) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  for (const char* name : {"KeywordsSetupLammps", "LammpsRun", "ImportLammpsTrajectory",
                           "DPDCellBuilder", "DPDCreatePotential"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(main.item(name).Enabled());
  }
  EXPECT_TRUE(main.item("KeywordsSetupLammps").userClick());
  auto& dialog = *app->form<lammps::TFormLammpsKeywords>();
  EXPECT_TRUE(dialog.Visible()) << "shown without blocking the main window";
  // The typed text is checked in the shared settings only after OK has closed the dialog.
  dialog.find<ui::Edit>("EditTimeStepNum").userSetText("250");
  dialog.find<ui::Control>("ButtonOK").userClick();
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(lammps::lammpsKeywords().settings.strTimeStepNum, "250");
  EXPECT_TRUE(main.item("DPDCellBuilder").userClick());
  EXPECT_TRUE(app->form<dpd::TFormDPDCellBuilder>()->Visible());
  // The lookup gives a pointer to a callable object, so two things are checked: that an entry
  // exists, and that it holds a function.
  EXPECT_NE(animation::frameLoader("LAMMPS"), nullptr);
  EXPECT_TRUE(static_cast<bool>(*animation::frameLoader("LAMMPS")));
}

TEST_F(LammpsMenuTest, RunWithoutProgramSaysSo) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  const std::string saved = model::LammpsProgramPath;
  // The value is copied into a string because a later setenv may invalidate the pointer getenv
  // returned. An unset PATH is kept as an empty string.
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  // The configured path names a file that was not written, and PATH is narrowed to the test's own
  // folder. A LAMMPS installed on the machine therefore cannot be found by way of PATH and change
  // the result.
  model::LammpsProgramPath = program.file("none");
  ::setenv("PATH", program.path().c_str(), 1);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(main.item("LammpsRun").userClick());
  ::setenv("PATH", savedPath.c_str(), 1);
  // Path and environment are put back before the checks, so a failed assertion cannot leave them
  // altered.
  model::LammpsProgramPath = saved;
  ASSERT_FALSE(dialogs.messages().empty());
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the message and leaves the rest free.
  EXPECT_EQ(dialogs.messages().back().rfind("LAMMPS not found", 0), 0u)
      << dialogs.messages().back();
}

TEST_F(LammpsMenuTest, ImportAsksAboutTheUnsavedMolecule) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  // Marks the molecule as unsaved, which makes the import ask first. After Cancel the mark must
  // still be 1.
  model::Store().MoleculeChanged = 1;
  dialogs.answerMessage(ui::mrCancel);
  EXPECT_TRUE(main.item("ImportLammpsTrajectory").userClick());
  EXPECT_EQ(dialogs.messages().back(), model::GetMoleculeChangedPrompt());
  EXPECT_EQ(dialogs.pending(), 0u) << "Cancel opens no file dialog";
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
}

// The structure read for a dump becomes the window's file, whether or not a dump follows; one
// that cannot be read leaves the file as it was.
TEST_F(LammpsMenuTest, ImportMakesTheReadStructureCurrent) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  const std::string before = model::CurrentFile;
  const int atoms = model::Store().AtomCount;
  const std::string broken = program.write("broken.xyz", "two\n");
  dialogs.answerFile(broken);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(main.item("ImportLammpsTrajectory").userClick());
  // The reader's words, with the file and line, in the window's box.
  EXPECT_EQ(dialogs.messages(),
            std::vector<std::string>{broken + ":1: expected the atom count, found \"two\""});
  // A failed read must leave both the old molecule and the old file name in place.
  EXPECT_EQ(model::Store().AtomCount, atoms);
  EXPECT_EQ(model::CurrentFile, before);
  const std::string structure = program.write("pair.xyz", "2\npair\nC 0 0 0\nC 1.5 0 0\n");
  dialogs.answerFile(structure);
  // The second file dialog, the one for the dump, is cancelled. The two carbons already read must
  // stay, with pair.xyz as the current file.
  dialogs.answerFile(std::nullopt);
  EXPECT_TRUE(main.item("ImportLammpsTrajectory").userClick());
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_EQ(model::CurrentFile, structure);
  EXPECT_EQ(model::CurrentBaseName, "pair");
}

// A run that stops, and a warning on the way of an import, come up in a box from the menu.
TEST_F(LammpsMenuTest, RunRefusalAndImportWarningAreShownInABox) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  const std::string saved = model::LammpsProgramPath;
  // A program that lists no styles, so none is missing.
  model::LammpsProgramPath = program.write("lmp", "#!/bin/sh\n");
  // The script has to be executable before it can be started as a program.
  std::filesystem::permissions(model::LammpsProgramPath, std::filesystem::perms::owner_all);
  // With no cell the run must stop and say so; the message list is compared whole, so no other box
  // may appear.
  md::CellExists = false;
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(main.item("LammpsRun").userClick());
  model::LammpsProgramPath = saved;
  EXPECT_EQ(dialogs.messages(),
            std::vector<std::string>{"No available simulation box found.\r\nSet the simulation "
                                     "box in LAMMPS Keyword Setup before run."});

  // Both files are empty, as only their being there matters. The name "pair" is answered without
  // an extension and fits either one, so the import shows the box and asks again; the empty second
  // answer then cancels.
  const std::string mol2 = program.write("pair.mol2", ""), cif = program.write("pair.cif", "");
  dialogs.answerFile(program.file("pair"));
  dialogs.answerMessage(ui::mrOk);
  dialogs.answerFile(std::nullopt);
  EXPECT_TRUE(main.item("ImportLammpsTrajectory").userClick());
  EXPECT_EQ(dialogs.pending(), 0u) << "asked again after the box";
  EXPECT_EQ(dialogs.messages().back(),
            "Both " + mol2 + " and " + cif + " exist.\r\nPlease select a file explicitly.");
}

}  // namespace
}  // namespace mainwindow
