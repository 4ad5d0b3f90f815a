#include "mainwindow/form_list.h"
#include "fileio/forms/main_molecule_io.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fileio/central_io.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_msg_dlg.h"
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mdtools/bar_setup.h"
#include "mdtools/ermod_staging.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "remote/forms/form_llsubmit_setup.h"
#include "remote/forms/form_submit_job.h"
#include "ui/form.h"
#include "ui/headless_event_loop.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace {

using FormListTest = mainwindow::testing::ShellFixture;

TEST_F(FormListTest, EveryFormOfTheProgramIsWellFormed) {
  mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, program.path().string(), 1033});
  ASSERT_EQ(app->forms().size(), 71u);
  EXPECT_EQ(app->MainForm(), app->form<mainwindow::TFormMain>());
  EXPECT_EQ(app->forms()[1].get(), app->form<animation::TFormAnimation>());
  EXPECT_EQ(app->forms()[2].get(), app->form<mainwindow::TFormMsgDlg>());
  EXPECT_EQ(app->forms()[3].get(), app->form<remote::TFormSubmitJob>());
  EXPECT_EQ(app->forms()[4].get(), app->form<remote::TFormLlsubmitSetup>());
  EXPECT_EQ(app->forms()[5].get(), app->form<superimpose::TFormSuperimpose>());
  std::set<std::string> names;
  for (const auto& form : app->forms()) {
    SCOPED_TRACE(form->Name());
    EXPECT_TRUE(names.insert(form->Name()).second) << "form name used twice";
    ui::testing::ExpectWellFormed(*form);
  }
  // The show handler enables the engines' start items by the paths; handler-less ones stay
  // off all the same.
  app->MainForm()->Show();
  for (const auto& form : app->forms()) ui::testing::ExpectWellFormed(*form);
}

// The four "Remote Job Submission" items show the dialog, except while molecules are
// superimposed; every read names the dialog's job.
TEST_F(FormListTest, RemoteJobSubmissionItemsShowTheDialog) {
  mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<mainwindow::TFormMain>();
  auto& dialog = *app->form<remote::TFormSubmitJob>();
  main.Show();
  main.item("superview").SetChecked(true);
  dialogs.answerMessage(ui::mrOk);
  main.item("JobSubmission3").userClick();
  EXPECT_EQ(dialogs.messages().back(), "Cannot calculate");
  EXPECT_FALSE(dialog.Visible());
  main.item("superview").SetChecked(false);
  for (const char* name :
       {"JobSubmission1", "JobSubmission2", "JobSubmission3", "JobSubmission4"}) {
    SCOPED_TRACE(name);
    dialog.Hide();
    EXPECT_TRUE(main.item(name).Enabled());
    main.item(name).userClick();
    EXPECT_TRUE(dialog.Visible());
  }
  fileio::afterReadHandlers().callEachGuarded("/data/benzene.mol2");
  EXPECT_EQ(dialog.getfn->Text(), "benzene");
  dialog.Close();
}

// The keyword memo cannot be typed into while "MOPAC Setup" shows, and can again once it closed.
TEST_F(FormListTest, KeywordMemoIsDisabledWhileMopacSetupShows) {
  mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, program.path().string(), 1033});
  auto& main = *app->form<mainwindow::TFormMain>();
  main.Show();
  ASSERT_TRUE(main.qmGroup.Text1->Enabled());
  bool shown = false;
  app->headlessLoop().onModal([&](ui::Form& f) {
    shown = true;
    EXPECT_EQ(f.Caption(), "MOPAC Setup");
    EXPECT_FALSE(main.qmGroup.Text1->Enabled());
    EXPECT_TRUE(f.find<ui::Button>("quit").userClick());
  });
  EXPECT_TRUE(main.item("mopacParam").userClick());
  EXPECT_TRUE(shown);
  EXPECT_TRUE(main.qmGroup.Text1->Enabled());
}

// The remote-job dialog's ERmod and BAR fetch asks the free-energy dialog, which takes the
// checked staging folder as its destination.
TEST_F(FormListTest, TheRemoteFetchTakesTheFreeEnergyDialogsLines) {
  mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, program.path().string(), 1033});
  auto& dialog = *app->form<remote::TFormSubmitJob>();
  ASSERT_TRUE(dialog.stagingFetchLines);
  const std::string bar = program.path().string() + "/bar1";
  EXPECT_EQ(dialog.stagingFetchLines("gromacs_bar", bar), mdtools::barSftpGetLines(bar));
  EXPECT_EQ(app->form<mdtools::TFormGroBARSetup>()->strDirnameDest, bar);
  const std::string er = program.path().string() + "/er1";
  EXPECT_EQ(dialog.stagingFetchLines("ermod", er), mdtools::ermodGetCommands(er));
  EXPECT_EQ(app->form<mdtools::TFormGroERmodStart>()->strDirnameDest, er);
}

// Its ERmod and BAR send asks the same dialogs: the job count, the readiness, the staging and
// the staging folder are theirs.
TEST_F(FormListTest, TheRemoteSendAsksTheFreeEnergyDialogs) {
  mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, program.path().string(), 1033});
  const remote::FreeEnergySend& send = app->form<remote::TFormSubmitJob>()->freeEnergySend;
  auto& bar = *app->form<mdtools::TFormGroBARSetup>();
  auto& er = *app->form<mdtools::TFormGroERmodStart>();
  ASSERT_TRUE(send.barJobCount && send.ermodReady && send.stagingFolder && send.barScript);
  EXPECT_EQ(send.barJobCount(), bar.GetNumberOfJobs());
  EXPECT_EQ(send.ermodReady(), er.Ready4ErmodTool());
  bar.strDirnameDest = "/b";
  er.strDirnameDest = "/e";
  EXPECT_EQ(send.stagingFolder("gromacs_bar"), "/b");
  EXPECT_EQ(send.stagingFolder("ermod"), "/e");
  // No reference run yet: the BAR set-up refuses the staging with its own message.
  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(send.barSetupRemote("bar1"));
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Invalid settings for GROMACS run.");
}

}  // namespace
