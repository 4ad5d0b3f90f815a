// The GROMACS items of the main menu, played as the user plays them.
#include <gtest/gtest.h>

#include "engines/md/forcefield/forms/frame_force_field.h"
#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/molecule_store.h"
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

}  // namespace
}  // namespace mainwindow
