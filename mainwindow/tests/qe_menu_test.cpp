// The Quantum ESPRESSO items of the main menu, played as the user plays them.
#include <gtest/gtest.h>

#include "engines/md/cell/md_cell.h"
#include "engines/solid/forms/form_fdmnes_keywords.h"
#include "engines/solid/forms/form_kpath.h"
#include "engines/solid/forms/form_qe_keywords.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_run.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/messages.h"
#include "ui/dialogs.h"
#include "ui/headless_event_loop.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

class QEMenuTest : public testing::ShellFixture {
 protected:
  void TearDown() override {
    solid::qeKeywords() = solid::QEKeywords{};
    solid::qeStartHooks() = solid::QEStartHooks{};
    model::CurrentFile.clear();
  }
};

TEST_F(QEMenuTest, SetupStartAndTheOutputFile) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  for (const char* name : {"QEParam", "QERun", "QELog"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(main.item(name).Enabled());
  }
  auto& dialog = *app->form<solid::TFormQEKeywords>();
  EXPECT_EQ(dialog.FormKPath, app->form<solid::TFormKPath>());

  // Setup: shown beside the main window, and the k-path editor from it.
  EXPECT_TRUE(main.item("QEParam").userClick());
  EXPECT_TRUE(dialog.Visible());
  EXPECT_FALSE(dialog.modal());
  dialog.find<ui::Control>("ButtonKPath").userClick();
  EXPECT_TRUE(dialog.FormKPath->Visible());
  dialog.ButtonCancel->userClick();
  EXPECT_FALSE(dialog.Visible());

  // Start without pw.x keywords opens the dialog in start mode; Cancel starts nothing.
  model::CurrentFile = work.file("si.cif");
  model::SplitCurrentFile();
  app->headlessLoop().onModal([&](ui::Form& shown) {
    EXPECT_EQ(&shown, &dialog);
    EXPECT_TRUE(dialog.bStartQE);
    dialog.ButtonCancel->userClick();
  });
  EXPECT_TRUE(main.item("QERun").userClick());
  EXPECT_FALSE(dialog.bStartQE);
  EXPECT_FALSE(work.exists("si.bat"));

  // The output file: the open dialog proposes <base>.pwout in the model's folder.
  dialogs.answerFile(std::nullopt);
  EXPECT_TRUE(main.item("QELog").userClick());
  ASSERT_FALSE(dialogs.asked().empty());
  EXPECT_EQ(dialogs.asked().back().file.fileName, "si.pwout");
  EXPECT_EQ(dialogs.asked().back().file.filter, "PWscf Output File(*.pwout)|*.pwout*|All(*.*)|*.*");
}

TEST_F(QEMenuTest, ResultsAndFdmnesItems) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<TFormMain>();
  main.Show();
  for (const char* name :
       {"impQEElectronDensity", "impQELowdinCharge", "impQEband", "impQEdos", "impQEpotential",
        "impQEesm1", "FDMNESParam", "FDMNESRun", "impFDMNESxafs"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(main.item(name).Enabled());
  }
  model::CurrentFile = work.file("cu.xyz");
  model::SplitCurrentFile();

  // The density asks for the run's folder first; Cancel ends it.
  dialogs.answerFolder(std::nullopt);
  EXPECT_TRUE(main.item("impQEElectronDensity").userClick());
  ASSERT_EQ(dialogs.asked().size(), 1u);
  EXPECT_EQ(dialogs.asked()[0].input.caption,
            "Select output directory (*_qe_data) for Quantum ESPRESSO");

  // FDMNES Setup opens beside the main window; a run without the program is refused.
  EXPECT_TRUE(main.item("FDMNESParam").userClick());
  auto* setup = app->form<solid::TFormFDMNESKeywords>();
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->Visible());
  setup->ButtonCancel->userClick();
  const std::string savedPath = model::FDMNESPath;
  model::FDMNESPath = work.file("fdmnes_linux64");
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(main.item("FDMNESRun").userClick());
  EXPECT_EQ(dialogs.messages().back(),
            "FDMNES not found\ninstall the program, and set the path by [Others]-[Path] menu");
  EXPECT_FALSE(work.exists("cu.fdmnes"));
  model::FDMNESPath = savedPath;

  // The XAFS window proposes <base>_conv.txt.
  dialogs.answerFile(std::nullopt);
  EXPECT_TRUE(main.item("impFDMNESxafs").userClick());
  EXPECT_EQ(dialogs.asked().back().file.fileName, "cu_conv.txt");
}

}  // namespace
}  // namespace mainwindow
