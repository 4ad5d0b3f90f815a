// "Start BAR" and "Import BAR" in the program: enabled, opening their windows, refused
// without bash.
#include <gtest/gtest.h>

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_free_energy_bar.h"
#include "ui/bitmap.h"
#include "ui/menu.h"

namespace mainwindow {
namespace {

using FreeEnergyBarMenuTest = testing::ShellFixture;

TEST_F(FreeEnergyBarMenuTest, ItemsOpenTheirWindowsOnlyWithBash) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain* main = app->form<TFormMain>();
  main->Show();
  const std::string saved = model::CygwinPath;
  model::CygwinPath = "";
  EXPECT_TRUE(main->item("SetupBAR").Enabled());
  EXPECT_TRUE(main->item("GroFreeEnergyBAR").Enabled());
  auto* setup = app->form<mdtools::TFormGroBARSetup>();
  ASSERT_NE(setup, nullptr);
  setup->runInCygwin = [this](const std::string&, const std::string&) {
    ui::Bitmap(8, 8).SaveToPng(program.path() / "FreeEnergy" / "xj_bar_path.png");
    return true;
  };
  dialogs.answerMessage(ui::mrOk);  // no reference run next to the (absent) current file
  main->item("SetupBAR").Click();
  EXPECT_EQ(dialogs.messages().back(),
            "WARNING: Cannot set reference run for lambda=1 automatically.");
  EXPECT_TRUE(setup->Visible());
  EXPECT_EQ(setup->GetNumberOfJobs(), 17);
  // The states are queued by the main window's "Run with JM", not by MOPAC's check.
  ASSERT_TRUE(setup->runWithJM);
  for (const bool runWithJM : {false, true}) {
    main->item("RunWithJM").SetChecked(runWithJM);
    main->item("runMopacJM").SetChecked(!runWithJM);
    EXPECT_EQ(setup->runWithJM(), runWithJM);
  }
  dialogs.answerFolder(std::nullopt);
  main->item("GroFreeEnergyBAR").Click();
  EXPECT_EQ(dialogs.asked().back().kind, ui::DialogKind::Folder);
  EXPECT_FALSE(app->form<mdtools::TFormGroFreeEnergyBAR>()->Visible());
  model::CygwinPath = program.path().string() + "/nocygwin";
  dialogs.answerMessage(ui::mrOk);
  main->item("GroFreeEnergyBAR").Click();
  EXPECT_EQ(dialogs.messages().back().rfind("Cygwin not found", 0), 0u);
  model::CygwinPath = saved;
}

}  // namespace
}  // namespace mainwindow
