// The BAR set-up dialog played headless: the path and run lists, the local start with and
// without the job manager, closing in debug mode and the remote staging.
#include "mdtools/forms/form_gro_bar_setup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mdtools/forms/tests/bar_form_fixture.h"
#include "model/process_globals.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/types.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Fixture that adds two GROMACS run folders and a main form to the shared BAR fixture. Tests open
// the dialog through opened(), queue the answers to its message and folder boxes, and then click,
// because a box takes its answer while the click is still being handled.
class BarSetupFormTest : public testing::BarFormFixture {
 protected:
  void SetUp() override {
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    one = runFolder("x_gmx_tmp1");
    product = runFolder("x_gmx_tmp");
  }
  // Opens the dialog on the current file. The path and the command hook are set before Setup
  // because Setup itself lists the runs and draws the path graph through that hook.
  TFormGroBARSetup& opened() {
    auto& form = app->CreateForm<TFormGroBARSetup>();
    form.windowFile.path = current;
    form.runInCygwin = gracebat();
    form.Setup();
    return form;
  }
  // The earlier run and the last one. The order matters: the last entry of the run list is
  // labelled as the product run.
  std::string one, product;
};

TEST_F(BarSetupFormTest, FirstOpeningListsTheRunsAndTheDefaultPath) {
  TFormGroBARSetup& form = opened();
  ui::testing::ExpectWellFormed(form);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(form.AcceptFiles());
  EXPECT_EQ(form.PageControl1->ActivePageIndex(), 0);
  // 17 states are numbered 0 to 16. LJ is already at 1 in state 13, where Coulomb has reached
  // 0.25.
  ASSERT_EQ(form.ListViewPath->ItemCount(), 17);
  EXPECT_EQ(form.ListViewPath->Item(13).Caption, "13");
  EXPECT_EQ(form.ListViewPath->Item(13).SubItems, (std::vector<std::string>{"1", "0.25"}));
  ASSERT_EQ(form.ListViewRuns->ItemCount(), 2);
  // The ten-character folder name is padded with blanks to 20 characters.
  EXPECT_EQ(form.ListViewRuns->Item(0).Caption, "x_gmx_tmp1          ");
  EXPECT_EQ(form.ListViewRuns->Item(0).SubItems,
            (std::vector<std::string>{"[Equilibration]", "300 K", "1.0 bar", "10 ps", "2"}));
  EXPECT_EQ(form.ListViewRuns->Item(1).SubItems[0], "[Product run]");
  EXPECT_EQ(program.read("FreeEnergy/xj_bar_path.xvg").substr(0, 26),
            "#generated from Quorvalen\n");
  // One graph command is run per opening. Its world box spans x from 0 to 16, the last state's
  // index, and y from 0 to 1; the picture size is taken from the image control.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_NE(commands[0].find("-world 0 0 16 1 -fixed " + std::to_string(form.ImagePath->Width()) +
                             " " + std::to_string(form.ImagePath->Height())),
            std::string::npos);
  EXPECT_EQ(form.ImagePath->Picture().Width(), 40);
  EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(BarSetupFormTest, EditingThePath) {
  TFormGroBARSetup& form = opened();
  form.EditLj->SetText("0.97");
  form.EditCl->SetText("0");
  // tryFind comes first so that a missing button fails the expectation before find is reached.
  EXPECT_TRUE(form.tryFind<ui::Control>("ButtonInsert") &&
              form.find<ui::Control>("ButtonInsert").userClick());
  EXPECT_EQ(form.ListViewPath->ItemCount(), 18);
  // 0.97/0 sorts in behind the twelve states of lower LJ, so it becomes row 12, and the new row is
  // selected.
  EXPECT_EQ(form.ListViewPath->ItemIndex(), 12);
  EXPECT_EQ(form.ActiveControl(), form.EditLj);
  // Compared with the state 0.97/0 just added, 0.5/0.5 has a lower LJ but a higher Coulomb value.
  // No position would keep both values from falling along the path, so the insertion is refused.
  form.EditLj->SetText("0.5");
  form.EditCl->SetText("0.5");
  ok();
  form.find<ui::Control>("ButtonInsert").userClick();
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Delete conflicting states before insertion.");
  form.EditLj->SetText("zero");  // counts as 0: the existing first point
  form.EditCl->SetText("");
  form.find<ui::Control>("ButtonInsert").userClick();
  // A point that is already in the path is not added twice, so the count stays at 18.
  EXPECT_EQ(form.ListViewPath->ItemCount(), 18);
  // Backspace and Delete in the path list delete the selected state, never an end.
  form.ListViewPath->userSelect(3);
  form.ListViewPath->userKeyDown(ui::VK_BACK, 0);
  EXPECT_EQ(form.ListViewPath->ItemCount(), 17);
  // The selection stays at row 3, where the state that was in row 4 has moved up and shows LJ 0.3.
  EXPECT_EQ(form.ListViewPath->ItemIndex(), 3);
  EXPECT_EQ(form.ListViewPath->Item(3).SubItems[0], "0.3");
  // Row 16 is the last of the 17 states, so Delete must leave it in place.
  form.ListViewPath->userSelect(16);
  form.ListViewPath->userKeyDown(ui::VK_DELETE, 0);
  EXPECT_EQ(form.ListViewPath->ItemCount(), 17);
  dialogs.answerMessage(ui::mrNo);
  form.find<ui::Control>("ButtonResetPath").userClick();
  EXPECT_EQ(form.BarPathCurrent.size(), 17u);
  // The count alone could not tell the edited path from the default one, since both have 17
  // states. The inserted 0.97/0 can: it went in at 12 and moved to 11 when row 3 was deleted.
  EXPECT_EQ(form.BarPathCurrent[11], (TBarPath{0.97, 0}));
  dialogs.answerMessage(ui::mrYes);
  form.find<ui::Control>("ButtonResetPath").userClick();
  EXPECT_EQ(form.BarPathCurrent, defaultBarPath());
}

// A failing graph command does not end Setup. The dialog reports the graph and then still tries to
// load the picture, so two boxes appear and two answers are queued beforehand.
TEST_F(BarSetupFormTest, AFailedGraphIsReported) {
  fails = true;
  auto& form = app->CreateForm<TFormGroBARSetup>();
  form.windowFile.path = current;
  form.runInCygwin = gracebat();
  ok(2);
  form.Setup();
  EXPECT_EQ(dialogs.messages(),
            (std::vector<std::string>{"ERROR: cannot generate graph for integration path.",
                                      "ERROR: failed to load image FreeEnergy/xj_bar_path.png"}));
}

TEST_F(BarSetupFormTest, EditingTheRuns) {
  TFormGroBARSetup& form = opened();
  auto click = [&form](const char* name) { form.find<ui::Control>(name).userClick(); };
  const std::string middle = runFolder("x_gmx_tmp_middle");
  fs::create_directories(work.file("empty"));
  dialogs.answerFolder(work.file("empty"));
  ok();
  click("ButtonAdd");
  EXPECT_EQ(dialogs.asked().at(0).input.value, product);  // starts at the last run
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Invalid GROMACS folder.");
  // The dropped folder goes in behind the selected row, so middle lands between the two runs and
  // becomes the selection. The product run is already listed and does not appear a second time.
  form.ListViewRuns->userSelect(0);
  EXPECT_TRUE(form.userDropFiles({middle, product}));
  EXPECT_EQ(form.RunList, (std::vector<std::string>{one, middle, product}));
  EXPECT_EQ(form.ListViewRuns->ItemIndex(), 1);
  ok();
  form.userDropFiles({work.file("empty")});
  EXPECT_EQ(dialogs.messages().back(), "Invalid folder.");
  // With no row selected, the button warns and leaves the list alone.
  form.ListViewRuns->SetItemIndex(-1);
  ok();
  click("ButtonClear");
  EXPECT_EQ(dialogs.messages().back(), "Warning: select one of GROMACS folder listed.");
  // Removing the last row moves the selection up to the new last row. The label belongs to the
  // position, so middle now reads as the product run.
  form.ListViewRuns->userSelect(2);
  click("ButtonClear");
  EXPECT_EQ(form.RunList, (std::vector<std::string>{one, middle}));
  EXPECT_EQ(form.ListViewRuns->ItemIndex(), 1);
  EXPECT_EQ(form.ListViewRuns->Item(1).SubItems[0], "[Product run]");
  dialogs.answerMessage(ui::mrYes);
  click("ButtonResetRuns");
  // Yes brings back the two runs of the first opening, including the one removed above, and drops
  // the added one.
  EXPECT_EQ(form.RunList, (std::vector<std::string>{one, product}));
}

TEST_F(BarSetupFormTest, WithoutTheJobManagerNothingLooksStarted) {
  TFormGroBARSetup& form = opened();
  // This hook decides whether jobs go through the job manager. Answering false must make Start
  // stop with an error, even though a valid folder has been chosen.
  form.runWithJM = [] { return false; };
  fs::create_directories(work.file("bar"));
  dialogs.answerFolder(work.file("bar"));
  ok();
  form.find<ui::Control>("ButtonStart").userClick();
  EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"ERROR: Please enable job manager."});
  // Refused before any state's files are set up: the folder stays as the user left it.
  EXPECT_FALSE(work.exists("bar/barsetup0.sh"));
  EXPECT_FALSE(work.exists("bar/barsetup1.sh"));
  EXPECT_FALSE(work.exists("bar/barinfo.txt"));
  EXPECT_TRUE(form.Visible());
}

TEST_F(BarSetupFormTest, DebugStartQueuesEveryStateAndWritesTheInfo) {
  TFormGroBARSetup& form = opened();
  // A job manager that starts and ends at once.
  program.write("dowmark", "#!/bin/sh\nexit 0\n");
  // The script is written as an ordinary file and needs execute permission before it can be
  // started as a program.
  fs::permissions(program.file("dowmark"), fs::perms::owner_all);
  form.runWithJM = [] { return true; };
  // Closing in debug mode asks first; Yes takes the 5-state debug path.
  form.CheckBoxDebug->SetChecked(true);
  dialogs.answerMessage(ui::mrNo);
  form.find<ui::Control>("ButtonClose").userClick();
  EXPECT_TRUE(form.Visible());
  dialogs.answerMessage(ui::mrYes);
  form.find<ui::Control>("ButtonClose").userClick();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.GetNumberOfJobs(), 5);
  // Start needs the dialog open again. The debug box and the five-state path both outlast this
  // reopening, as the warning and the written files below show.
  form.Setup();
  fs::create_directories(work.file("bar"));
  // This answers the debug warning that Start raises.
  ok();
  dialogs.answerFolder(work.file("bar"));
  form.find<ui::Control>("ButtonStart").userClick();
  EXPECT_EQ(dialogs.messages().back(), "WARNING: Debug mode. Nstep would be changed.");
  for (int k = 0; k < 5; ++k) {
    const std::string script = "bar/barsetup" + std::to_string(k) + ".sh";
    SCOPED_TRACE(script);
    // Each script gets its own state index, so that the five jobs compute five different states of
    // the same path.
    EXPECT_NE(work.read(script).find("init_lambda_state = " + std::to_string(k) + ";\n"),
              std::string::npos);
    EXPECT_NE(work.read(script).find("  echo \"nsteps = 100;\" >> new.mdp.2\n"), std::string::npos);
    EXPECT_NE(work.read(script + ".bat").find("barsetup" + std::to_string(k) + ".sh 2>&1 | tee "),
              std::string::npos);
  }
  // The five debug states raise LJ from 0 to 1 in halves and then Coulomb in the same way. The
  // count in the first line is what the result window reads back, and the lines end in CRLF.
  EXPECT_EQ(work.read("bar/barinfo.txt"),
            "number of calculations: 5\r\nIdx, LJ, Coulomb\r\n0: 0.00 0.00\r\n1: 0.50 0.00\r\n"
            "2: 1.00 0.00\r\n3: 1.00 0.50\r\n4: 1.00 1.00\r\n");
  EXPECT_EQ(form.strDirnameDest, work.file("bar"));
  EXPECT_FALSE(form.Visible());
}

TEST_F(BarSetupFormTest, RemoteStagingRefusesUnsafeAndExistingFolders) {
  TFormGroBARSetup& form = opened();
  // The job folder is given by name and created under AppPath.
  ASSERT_TRUE(form.SetupRemote("bar_job"));
  EXPECT_EQ(form.strDirnameDest, model::AppPath + "bar_job");
  EXPECT_TRUE(program.exists("bar_job/barinfo.txt"));
  EXPECT_EQ(form.GetSftpGetCommand(),
            (std::vector<std::string>{"lcd \"" + model::AppPath + "bar_job\"", "mget dhdl_*.xvg"}));
  const std::vector<std::string> put = form.GetSftpPutCommand();
  // Two leading commands are followed by seven for each of the two runs, 16 in all. Entry 2 is
  // therefore the first run's mkdir.
  ASSERT_EQ(put.size(), 2u + 2u * 7u);
  EXPECT_EQ(put[2], "mkdir \"x_gmx_tmp1\"");
  // This file marks the existing folder: its text must survive the refused second staging.
  program.write("bar_job/keep.txt", "first");
  ok();
  EXPECT_FALSE(form.SetupRemote("bar_job"));
  EXPECT_EQ(dialogs.messages().back(), "ERROR: " + model::AppPath + "bar_job already exists.");
  EXPECT_EQ(program.read("bar_job/keep.txt"), "first");
  ok();
  EXPECT_FALSE(form.SetupRemote("../outside"));
  // A name that climbs out of AppPath must be refused before anything is created beside the
  // program folder.
  EXPECT_FALSE(fs::exists(program.path().parent_path() / "outside"));
  // Without runs there is nothing to stage, so even an unused folder name is refused.
  form.RunList.clear();
  ok();
  EXPECT_FALSE(form.SetupRemote("other"));
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Invalid settings for GROMACS run.");
}

}  // namespace
}  // namespace mdtools
