/*
 * Tests the batch queue: listing a folder's batch files, chaining them into a job, running it now
 * or at a set time, and deleting or opening entries. Two folders are involved, the work folder
 * with the listed batch files and the program folder with the job files and shutdown step. The
 * clock and the job start are replaced, so time moves only when the headless loop is advanced and
 * a start is merely recorded.
 */
#include "mainwindow/tools/forms/form_sequential_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/current_file.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace {

using mainwindow::tools::TFormSequentialJob;

class FormSequentialJobTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    model::AppPath = program.path().string() + "/";
    model::ResetStore();
    // Three batch files and one other file, so the tests can see that the list and Del leave the
    // latter alone.
    for (const char* name : {"water.gjf.bat", "benzene.gjf.bat", "a.mop.bat", "notes.txt"})
      work.write(name, "rem\r\n");
    model::CurrentFile = work.file("water.gjf");
  }
  // The clock of the headless loop, starting at `start` seconds after midnight.
  TFormSequentialJob& open(int start = 0) {
    auto& form = app->CreateForm<TFormSequentialJob>();
    form.clock = [this, start] {
      const long long seconds = start + app->headlessLoop().now() / 1000;
      // The loop counts milliseconds; the minutes wrap at midnight, as a time of day must.
      const int minutes = static_cast<int>(seconds / 60 % (24 * 60));
      char text[8];
      std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
      return std::string(text);
    };
    form.startJob = [this](const std::string& job) { started.push_back(job); };
    // Shown only after the clock is replaced, because FormShow copies the time into Label1 and
    // Edit2.
    form.Show();
    return form;
  }
  static bool click(TFormSequentialJob& form, const char* name) {
    return form.find<ui::Button>(name).userClick();
  }
  std::vector<std::string> started;
};

TEST_F(FormSequentialJobTest, ListsTheFoldersBatchFilesAndChainsThem) {
  auto& form = open();
  EXPECT_EQ(form.Edit1->Text(), work.path().string());
  EXPECT_EQ(form.ListBox1->Items().lines(),
            (std::vector<std::string>{"a.mop.bat", "benzene.gjf.bat", "water.gjf.bat"}));
  EXPECT_EQ(form.ComboBox1->Text(), "quorva_batjob1.bat");
  EXPECT_EQ(form.ComboBox1->Items().Count(), 5);

  // Two chosen files go in at the caret, before the line already there.
  form.Memo1->SetText("echo done\r\n");
  form.Memo1->SetSelStart(0);
  ASSERT_TRUE(form.ListBox1->userSelect(1));
  // Ctrl adds to the selection; a plain click would leave only this file chosen.
  ASSERT_TRUE(form.ListBox1->userSelect(2, ui::ssCtrl));
  EXPECT_TRUE(click(form, "Add"));
  const std::string folder = work.path().string();
  EXPECT_EQ(form.Memo1->Lines().lines(),
            (std::vector<std::string>{"call \"" + folder + "\\benzene.gjf.bat\"",
                                      "call \"" + folder + "\\water.gjf.bat\"", "echo done"}));
  EXPECT_TRUE(click(form, "autoShut"));
  EXPECT_EQ(program.read("shutdown_xj.bat"), "shutdown.exe -s\r\n");
  EXPECT_EQ(form.Memo1->Lines()[2], "call \"" + program.file("shutdown_xj.bat") + "\"");

  EXPECT_TRUE(click(form, "Run"));
  EXPECT_EQ(started, (std::vector<std::string>{program.file("quorva_batjob1.bat")}));
  EXPECT_EQ(program.read("quorva_batjob1.bat"), form.Memo1->Text());
  // Emptied first, so the four lines counted next can only come from the saved file.
  form.Memo1->SetText("");
  EXPECT_TRUE(click(form, "Load"));
  EXPECT_EQ(form.Memo1->Lines().Count(), 4);

  // A job file that does not exist leaves the memo as it was.
  form.ComboBox1->SetItemIndex(4);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(click(form, "Load"));
  EXPECT_EQ(form.Memo1->Lines().Count(), 4);
}

// A folder whose name holds a backslash cannot be named in a call line, which reads it as a
// separator: Add says so, naming the file, and leaves the memo as it was.
TEST_F(FormSequentialJobTest, AddRefusesAFolderTheCallLineCannotName) {
  // On this platform a backslash is an ordinary character in a folder name, so "my\runs" is one
  // folder.
  std::filesystem::create_directories(work.path() / "my\\runs");
  work.write("my\\runs/water.gjf.bat", "rem\r\n");
  model::CurrentFile = work.file("my\\runs/water.gjf");
  auto& form = open();
  form.Memo1->SetText("echo done\r\n");
  ASSERT_TRUE(form.ListBox1->userSelect(0));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(click(form, "Add"));
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_NE(dialogs.messages().back().find(work.file("my\\runs/water.gjf.bat")), std::string::npos)
      << dialogs.messages().back();
  EXPECT_EQ(form.Memo1->Text(), "echo done\r\n");
}

// Spaces and line ends alone count as no job, and both buttons refuse before anything is saved,
// started or set.
TEST_F(FormSequentialJobTest, BlankJobsAreRefused) {
  auto& form = open();
  form.Memo1->SetText("  \r\n\r\n");
  for (const char* button : {"Run", "runat"}) {
    SCOPED_TRACE(button);
    dialogs.answerMessage(ui::mrOk);
    EXPECT_TRUE(click(form, button));
    EXPECT_EQ(dialogs.messages().back(), "No jobs found");
  }
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(form.runat->Caption(), "Run at");
}

// The start time as typed, the job started once when the clock reaches it, and a start
// dropped by closing the window.
TEST_F(FormSequentialJobTest, TimedStartOnTheClock) {
  auto& form = open(90 * 60 - 25);  // 01:29:35
  EXPECT_EQ(form.Label1->Caption(), "01:29");
  EXPECT_EQ(form.Edit2->Text(), "01:29");
  form.Memo1->SetText("call \"x.bat\"\r\n");
  // Typed without a colon and past midnight: 25 hours wrap to 1, which gives "01:30".
  form.Edit2->SetText("2530");
  EXPECT_TRUE(click(form, "runat"));
  EXPECT_EQ(form.Edit2->Text(), "01:30");
  EXPECT_EQ(form.runat->Caption(), "Cancel");
  EXPECT_EQ(form.Label2->Caption(), "Start at");
  // The timer ticks every ten seconds, here at 01:29:45 and 01:29:55, both short of the start
  // minute.
  app->headlessLoop().advance(20000);
  EXPECT_TRUE(started.empty());
  // The third tick comes at 01:30:05 and starts the job.
  app->headlessLoop().advance(10000);
  EXPECT_EQ(started.size(), 1u);
  EXPECT_EQ(form.Label1->Caption(), "01:30");
  EXPECT_EQ(form.runat->Caption(), "Run at");
  EXPECT_EQ(form.Label2->Caption(), "");
  // Four more ticks up to 01:30:45 still read "01:30", but the first start has already cleared the
  // timed run.
  app->headlessLoop().advance(40000);
  EXPECT_EQ(started.size(), 1u);

  form.Edit2->SetText("1:32");
  EXPECT_TRUE(click(form, "runat"));
  form.Close();
  form.Show();
  EXPECT_EQ(form.runat->Caption(), "Run at");
  EXPECT_EQ(form.Label2->Caption(), "");
  // Showing the form again set Edit2 to the present time, so the start time is typed back in. The
  // clock then runs from 01:30:45 to 01:32:45, through the matching minute, and nothing starts
  // because closing cancelled the run.
  form.Edit2->SetText("01:32");
  app->headlessLoop().advance(120000);
  EXPECT_EQ(started.size(), 1u);

  // Text that is no time is refused with a message, and the button stays at "Run at".
  form.Edit2->SetText("ab");
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(click(form, "runat"));
  EXPECT_EQ(form.runat->Caption(), "Run at");
}

TEST_F(FormSequentialJobTest, DeleteMovesTheSelectionAndOpenReadsTheStructureFile) {
  auto& form = open();
  ASSERT_TRUE(form.ListBox1->userSelect(2));
  EXPECT_TRUE(click(form, "Del"));
  EXPECT_FALSE(work.exists("water.gjf.bat"));
  EXPECT_EQ(form.ListBox1->Items().Count(), 2);
  // Index 2 no longer exists after the delete, so the selection falls back to the new last file.
  EXPECT_EQ(form.ListBox1->ItemIndex(), 1);
  EXPECT_TRUE(work.exists("notes.txt"));

  // The save prompt comes first; Cancel stops before anything is read.
  ASSERT_TRUE(form.ListBox1->userSelect(1));
  EXPECT_EQ(form.nameLabel->Caption(), "benzene.gjf.bat");
  model::Store().MoleculeChanged = 1;
  dialogs.answerMessage(ui::mrCancel);
  EXPECT_TRUE(click(form, "Open"));
  // No answer is left over, so the save prompt was really asked.
  EXPECT_EQ(dialogs.pending(), 0u);
  EXPECT_EQ(model::CurrentFile, work.file("water.gjf"));
}

}  // namespace
