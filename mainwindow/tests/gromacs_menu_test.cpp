// The GROMACS items of the main menu, played as the user plays them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engines/md/forcefield/forms/frame_force_field.h"
#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mainwindow/window_file.h"
#include "model/molecule_store.h"
#include "model/store_main_molecule.h"
#include "model/store_symbols.h"
#include "ui/dialogs.h"
#include "ui/headless_event_loop.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

class GromacsMenuTest : public testing::ShellFixture {
 protected:
  void TearDown() override { gromacs::gromacsKeywords() = gromacs::GromacsKeywords{}; }
};

TEST_F(GromacsMenuTest, KeywordsSetupShowsTheDialogAndOkKeepsTheSettings) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  for (const char* name : {"KeywordsSetupGromacs", "GromacsRun"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(main.item(name).Enabled());
  }
  auto& dialog = *app->form<gromacs::TFormGromacsKeywords>();
  app->headlessLoop().onModal([&](ui::Form& shown) {
    EXPECT_EQ(&shown, &dialog);
    dialog.find<ui::Edit>("EditNsteps").userSetText("250");
    dialog.find<ui::Control>("ButtonOK").userClick();
  });
  EXPECT_TRUE(main.item("KeywordsSetupGromacs").userClick());
  EXPECT_EQ(gromacs::gromacsKeywords().GetNsteps(), "250");
  EXPECT_TRUE(static_cast<bool>(dialog.FrameForceField->saveAsDialog))
      << "the frame saves through the main window";
  EXPECT_EQ(dialog.FrameForceField->currentFile, model::CurrentFile);
}

// "Import .gro File" replaces the molecule: unsaved edits are asked about first; Cancel keeps
// them and opens nothing, No goes on to the file dialog.
TEST_F(GromacsMenuTest, ImportGroAsksAboutTheUnsavedMolecule) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  model::Store().MoleculeChanged = 1;
  dialogs.answerMessage(ui::mrCancel);
  EXPECT_TRUE(main.item("ImportGRO").userClick());
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_EQ(dialogs.messages().back(), model::GetMoleculeChangedPrompt());
  EXPECT_EQ(dialogs.asked().back().kind, ui::DialogKind::Message) << "Cancel opens no file dialog";
  EXPECT_EQ(model::Store().MoleculeChanged, 1);

  dialogs.answerMessage(ui::mrNo);
  dialogs.answerFile(std::nullopt);
  EXPECT_TRUE(main.item("ImportGRO").userClick());
  EXPECT_EQ(dialogs.pending(), 0u) << "No goes on to the file dialog";
  EXPECT_EQ(dialogs.asked().back().file.fileName, "gmx_tmp_mdrun.gro");
}

// The run's structure read, the window's later commands work beside the structure file (the
// import returns, the window enters), not in the run's folder or where they worked before.
TEST_F(GromacsMenuTest, ImportGroMakesTheStructuresFolderTheWorkingFolder) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  const std::filesystem::path run = work.path() / "mol_gmx_tmp";
  std::filesystem::create_directories(run);
  std::ofstream(work.path() / "mol.gro") << "mol\n1\n    1MOL     O1    1   0.100   0.200   0.300\n"
                                            "   2.0 2.0 2.0\n";
  std::ofstream(run / "gmx_tmp_mdrun.gro")
      << "run\n2\n    1MOL     O1    1   0.100   0.200   0.300\n"
         "    1MOL     H2    2   0.200   0.200   0.300\n   2.0 2.0 2.0\n";
  setCurrentFile((work.path() / "mol.gro").string());
  model::Store().MoleculeChanged = 0;
  std::filesystem::current_path(program.path());

  dialogs.answerFile(std::nullopt);
  EXPECT_TRUE(main.item("ImportGRO").userClick());
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), program.path()))
      << "a cancelled import leaves the working folder";

  dialogs.answerFile((run / "gmx_tmp_mdrun.gro").string());
  EXPECT_TRUE(main.item("ImportGRO").userClick());
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), work.path()))
      << std::filesystem::current_path();
}

// A run structure the reader refuses is shown in the reader's own box, naming the file; the
// molecule and the working folder stay as they were.
TEST_F(GromacsMenuTest, ImportGroShowsTheReadersRefusal) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  const std::filesystem::path run = work.path() / "mol_gmx_tmp";
  std::filesystem::create_directories(run);
  std::ofstream(work.path() / "mol.gro") << "mol\n1\n    1MOL     O1    1   0.100   0.200   0.300\n"
                                            "   2.0 2.0 2.0\n";
  std::ofstream(run / "gmx_tmp_mdrun.gro") << "run\n5\n";
  setCurrentFile((work.path() / "mol.gro").string());
  // The molecule of mol.gro in place of the window's default one.
  model::storeMolecule({});
  model::addAtom("O", 8, 0, 0, 0);
  model::Store().MoleculeChanged = 0;
  std::filesystem::current_path(program.path());
  const std::size_t before = dialogs.messages().size();
  dialogs.answerFile((run / "gmx_tmp_mdrun.gro").string());
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(main.item("ImportGRO").userClick());
  ASSERT_EQ(dialogs.messages().size(), before + 1);
  EXPECT_NE(dialogs.messages().back().find((run / "gmx_tmp_mdrun.gro").string()), std::string::npos)
      << dialogs.messages().back();
  EXPECT_EQ(model::Store().AtomCount, 1);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), program.path()));
}

}  // namespace
}  // namespace mainwindow
