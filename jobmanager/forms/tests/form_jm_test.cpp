/*
 * Drives the job manager's window and its shutdown prompt without a screen, from the list file on
 * disk through the user's clicks to the file saved again, and in one test through a real run of a
 * job. A test that needs a job list writes it first, then calls start(), which builds both forms,
 * links them and runs the application. Timers then move on through headlessLoop().advance(), in
 * milliseconds, while the clock given to the form stands still. Results are read from the
 * controls, the form's list, the files in the folder and the count of power-off calls.
 */
#include "jobmanager/forms/form_jm.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "jobmanager/forms/form_shut_down.h"
#include "jobmanager/job_list_file.h"
#include "jobmanager/queue_intake.h"
#include "jobmanager/tests/temp_dir.h"
#include "model/messages.h"
#include "platform/file_times.h"
#include "platform/process.h"
#include "ui/scripted_dialogs.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace jobmanager {
namespace {

using testing::TempDir;

// The window headless, on a fixed clock, with a power-off that only counts its calls.
class FormJMTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    platform::setConsoleLog(m_dir.path() / "console.log");
    m_app.setDialogs(&m_dialogs);
    // The handler captures this fixture, so TearDown has to remove it by its id; left registered,
    // it would push into a destroyed vector.
    m_messageId =
        model::messageHandlers().add([this](const std::string& m) { m_messages.push_back(m); });
  }
  void TearDown() override {
    model::messageHandlers().remove(m_messageId);
    platform::setConsoleLog({});
  }
  // Kept apart from SetUp so that a test can first put the list file in place and queue the
  // answers to dialogs that open during startup.
  void start(StartWord word = StartWord::Suite) {
    JobManagerOptions options;
    options.programFolder = m_dir.path();
    options.startWord = word;
    // advance() does not move this clock: a start of 09:00 stays due and one of 23:00 stays in the
    // future, however many ticks a test makes.
    options.clock = [] { return platform::fromLocalTime({2026, 3, 14, 10, 30, 0}); };
    options.processorCount = 4;
    options.shutDown = [this](std::string*) {
      ++m_shutdowns;
      return platform::ShutdownResult::Requested;
    };
    m_app.SetTitle(kJobManagerTitle);
    m_form = &m_app.CreateForm<TFormJM>(std::move(options));
    m_prompt = &m_app.CreateForm<TFormShutDown>();
    // Both links are set before Run(), so neither form meets a null partner once events arrive.
    m_form->FormShutDown = m_prompt;
    m_prompt->FormJM = m_form;
    m_app.Run();
  }
  // Builds the same text as JobListLine plus the line end, so a saved file can be compared byte
  // for byte. listLine("b01", 0, 3) gives 0 3 1 "u", the two times, b01 and the quoted path of
  // jobs/b01.bat.
  std::string listLine(const std::string& name, int status, int priority) {
    return std::to_string(status) + " " + std::to_string(priority) +
           " 1 \"u\" 2026/03/14_09:00 0000/00/00_00:00 " + name + " \"" +
           m_dir.file("jobs/" + name + ".bat") + "\"\r\n";
  }

  const ui::testing::Folder& m_dir = program;
  ui::Application& m_app = *app;
  ui::ScriptedDialogs& m_dialogs = dialogs;
  // Both form pointers are null until start() has run.
  TFormJM* m_form = nullptr;
  TFormShutDown* m_prompt = nullptr;
  std::vector<std::string> m_messages;
  int m_shutdowns = 0;
  int m_messageId = 0;
};

TEST_F(FormJMTest, FormsAreWellFormed) {
  start();
  ui::testing::ExpectWellFormed(*m_form);
  ui::testing::ExpectWellFormed(*m_prompt);
  EXPECT_EQ(m_app.form<TFormJM>(), m_form);
}

TEST_F(FormJMTest, ShowReadsTheListTicksOnceAndSavesIt) {
  // The maximum of 0 cores keeps b01 waiting although its start has passed: PickNextJob finds 0 -
  // 0 < 1 and returns 0. With a core free, the tick could start it and change the expected file.
  m_dir.write(kJobListFileName, "0\r\n" + listLine("a01", 2, 5) + listLine("b01", 0, 3));
  start();
  EXPECT_EQ(m_form->Caption(), kJobManagerTitle);
  ASSERT_GE(m_form->debug->Lines().Count(), 3);
  EXPECT_EQ(m_form->debug->Lines()[0], kJobManagerTitle);
  EXPECT_EQ(m_form->debug->Lines()[1].rfind("AppPath " + m_dir.path().string() + "/", 0), 0u);
  EXPECT_EQ(m_form->maxcoreCombo->Text(), "0");
  EXPECT_EQ(m_form->clock->Text(), " 2026/03/14_10:30");
  // JobListRows fills up to kKept rows whatever the count, so with two entries the third row holds
  // just its number.
  ASSERT_EQ(m_form->jobList->Items().Count(), 200);
  EXPECT_EQ(m_form->jobList->Items()[0].substr(0, 27), "  1 wait 3  1 b01 2026/03/1");
  EXPECT_EQ(m_form->jobList->Items()[2], "  3");
  EXPECT_FALSE(m_form->test->Visible());
  // Row 0 holds the newest entry; its edit boxes are open.
  EXPECT_EQ(m_form->jobnameLabel->Caption(), "Jobname b01");
  EXPECT_EQ(m_form->prioCombo->Text(), "3");
  EXPECT_EQ(m_form->mmCombo->Text(), "03");
  EXPECT_TRUE(m_form->prioCombo->Enabled());
  EXPECT_EQ(m_form->yyCombo->Items()[0], "2025");
  EXPECT_EQ(m_form->yyCombo->Items().Count(), 10);
  EXPECT_EQ(TempDir::read(m_dir.file(kJobListFileName)),
            "0\r\n" + listLine("a01", 2, 5) + listLine("b01", 0, 3));
  // A wider window gives the job file column more characters.
  ASSERT_TRUE(m_form->userResize(1000, 400));
  // For a list this wide JobFileColumnWidth gives 105 * 1000 / 657 - 67 = 159 - 67 = 92
  // characters.
  EXPECT_EQ(m_form->jobList->Width(), 1000);
  EXPECT_EQ(m_form->jobList->Height(), 400 + ui::kFrameHeight + ui::kMenuBarHeight - 148);
}

TEST_F(FormJMTest, AListFileThatCannotBeReadIsNeverSavedOver) {
  const std::string file = m_dir.write(kJobListFileName, "0\r\n" + listLine("a01", 2, 5));
  std::filesystem::permissions(file, std::filesystem::perms::none);
  // File permissions do not stop a privileged user; the file would load normally and the test
  // would prove nothing.
  if (std::ifstream(file).good()) GTEST_SKIP() << "running as a user who reads every file";
  // Queued before start(), because the error message already appears while the form loads the
  // list.
  m_dialogs.answerMessage(ui::mrOk);
  start();
  ASSERT_EQ(m_dialogs.messages().size(), 1u);
  EXPECT_EQ(m_dialogs.messages()[0].rfind("ERROR: " + file, 0), 0u);
  // Saving renames a temporary file over the old one, which the old file's own permissions do not
  // prevent. The form itself has to refuse, both here and on closing.
  m_form->SaveJobList();
  m_form->Close();
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_EQ(TempDir::read(file), "0\r\n" + listLine("a01", 2, 5));
}

TEST_F(FormJMTest, EditRowChangesTheSelectedEntryAndDeleteRemovesIt) {
  m_dir.write(kJobListFileName, "0\r\n" + listLine("a01", 2, 5) + listLine("b01", 0, 3));
  start(StartWord::Test);
  EXPECT_TRUE(m_form->test->Visible());
  // Rows run from the newest entry down: with two entries, row 1 shows entry 2 - 1 = 1, which is
  // a01.
  ASSERT_TRUE(m_form->jobList->userSelect(1));
  EXPECT_EQ(m_form->jobnameLabel->Caption(), "Jobname a01");
  ASSERT_TRUE(m_form->prioCombo->userSelect(7));
  ASSERT_TRUE(m_form->hhCombo->userSelect(m_form->hhCombo->Items().IndexOf("23")));
  EXPECT_EQ(m_form->list().entry(1).priority, 7);
  EXPECT_EQ(m_form->list().entry(1).start, "2026/03/14_23:00");
  EXPECT_EQ(m_form->jobList->Items()[1].substr(0, 11), "  2 end  7 ");
  // A row below the last entry closes the boxes and changes nothing.
  ASSERT_TRUE(m_form->jobList->userSelect(5));
  EXPECT_FALSE(m_form->prioCombo->Enabled());
  EXPECT_FALSE(m_form->prioCombo->userSelect(1));
  // The disabled box already refuses the user's choice; calling the handler directly checks that
  // it also changes nothing when no entry is selected.
  m_form->prioComboChange();
  EXPECT_EQ(m_form->list().entry(1).priority, 7);
  ASSERT_TRUE(m_form->jobList->userSelect(0));
  ASSERT_TRUE(m_form->userShortCut(ui::VK_DELETE));
  ASSERT_EQ(m_form->list().count(), 1);
  EXPECT_EQ(m_form->list().entry(1).jobName, "a01");
  // The hidden File items keep their shortcuts.
  EXPECT_FALSE(m_form->SaveFile->Visible());
  ASSERT_TRUE(m_form->userShortCut(ui::scCtrl | 'S'));
  EXPECT_EQ(TempDir::read(m_dir.file(kJobListFileName)),
            "0\r\n2 7 1 \"u\" 2026/03/14_23:00 0000/00/00_00:00 a01 \"" +
                m_dir.file("jobs/a01.bat") + "\"\r\n");
  // A file with no entries must empty the list as well as set the maximum, since loading replaces
  // what was there.
  m_dir.write(kJobListFileName, "3\r\n");
  ASSERT_TRUE(m_form->userShortCut(ui::scCtrl | 'O'));
  EXPECT_EQ(m_form->list().count(), 0);
  EXPECT_EQ(m_form->maxcoreCombo->Text(), "3");
  EXPECT_EQ(m_form->jobList->Items()[0], "  1");
  EXPECT_EQ(m_shutdowns, 0);
  m_form->test->Click();
  EXPECT_EQ(m_shutdowns, 0);
}

// A full disk for this process while it lives: writes past `bytes` fail with EFBIG instead of
// ending the process.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // Ignored before the limit drops, so no write can meet the limit while the signal would still
    // end the process.
    m_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    // Lowering the soft limit alone lets the destructor raise it again without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_saved{};
  sighandler_t m_handler{};
};

// The job list cannot be saved while a job is taken in: the job waits, its queue file kept, and
// once the list is saved again it runs, once.
TEST_F(FormJMTest, AJobTakenInWhileTheListCannotBeSavedRunsOnceItIsSaved) {
  start();
  const std::string listFile = m_dir.file(kJobListFileName);
  const std::string before = TempDir::read(listFile);
  const std::string ran = m_dir.file("jobs/ran.txt");
  // The script appends, so a second run would leave a second line in ran.txt.
  const std::string job = m_dir.write("jobs/once.bat", "@echo off\r\necho ran>> ran.txt\r\n");
  const auto queueFile = QueueFilePath(m_dir.path(), 1);
  m_dir.write(queueFile.filename().string(), "5 1 \"u\" \"" + job + "\"\r\n");
  // The file would otherwise carry the real time of the test run, which has no fixed relation to
  // the 10:30 clock.
  ASSERT_TRUE(
      platform::setFileWriteTime(queueFile, platform::fromLocalTime({2026, 3, 14, 9, 0, 0})));
  {
    // Eight bytes beyond the old list cannot hold the new entry's line, whose start time alone
    // takes 16.
    const FullDisk full(before.size() + 8);
    // The second tick checks that the job is neither taken in twice nor started: while its source
    // is set, onDisk() is false and PickNextJob returns 0.
    for (int tick = 0; tick < 2; ++tick) {
      m_app.headlessLoop().advance(5000);
      ASSERT_EQ(m_form->list().count(), 1);
      EXPECT_EQ(m_form->list().entry(1).status, kWaiting);
    }
  }
  EXPECT_EQ(TempDir::read(listFile), before);
  EXPECT_FALSE(std::filesystem::exists(ran));
  const auto saveErrors =
      std::count_if(m_form->debug->Lines().lines().begin(), m_form->debug->Lines().lines().end(),
                    [&](const std::string& l) {
                      return l.rfind("ERROR: ", 0) == 0 && l.find(listFile) != std::string::npos;
                    });
  EXPECT_GE(saveErrors, 1);
  // The job is still in the folder, only under the intake's own name.
  int kept = 0;
  // The final dot leaves out a file named plainly dowmark_1.que; the later count drops the dot to
  // catch both forms.
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    kept += entry.path().filename().string().starts_with("dowmark_1.que.");
  EXPECT_EQ(kept, 1);

  // The job is a real process, which advance() cannot hurry, hence the sleep. The pauses add up to
  // at most 2400 * 50 ms = 120 s.
  for (int i = 0; i < 2400 && m_form->list().entry(1).status != kEnded; ++i) {
    m_app.headlessLoop().advance(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(m_form->list().entry(1).status, kEnded) << m_form->debug->Lines().Text();
  // One more tick after the end gives a wrongly repeated job the chance to show up.
  m_app.headlessLoop().advance(5000);
  EXPECT_EQ(m_form->list().count(), 1);
  std::string output = TempDir::read(ran);
  std::erase(output, '\r');
  EXPECT_EQ(output, "ran\n");
  int left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    left += entry.path().filename().string().starts_with("dowmark_1.que");
  EXPECT_EQ(left, 0);
  JobList saved;
  // The processor count of 1 is not used because the file exists, and LoadJobList checks for an
  // empty log before calling it.
  ASSERT_TRUE(LoadJobList(listFile, saved, 1, {}));
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(saved.entry(1).jobFile, job);
}

TEST_F(FormJMTest, AutoShutdownAsksAndPowersOffOnlyAfterYes) {
  start();
  ASSERT_TRUE(m_form->autoShut->userClick());
  m_app.headlessLoop().advance(5000);
  EXPECT_TRUE(m_prompt->Visible());
  m_prompt->No->Click();
  EXPECT_FALSE(m_prompt->Visible());
  EXPECT_FALSE(m_form->autoShut->Checked());
  // Four more intervals of 5 s show that No also unticked the box for good, rather than just
  // putting the question off.
  m_app.headlessLoop().advance(20000);
  EXPECT_FALSE(m_prompt->Visible());

  ASSERT_TRUE(m_form->autoShut->userClick());
  m_app.headlessLoop().advance(5000);
  m_prompt->Yes->Click();
  m_app.headlessLoop().advance(5000);
  // Yes does not power off at once: the count is still 0 after 5 s and reaches 1 by 10 s.
  EXPECT_EQ(m_shutdowns, 0);
  m_app.headlessLoop().advance(5000);
  EXPECT_EQ(m_shutdowns, 1);
}

TEST_F(FormJMTest, AutoShutdownWithoutAnAnswerIsCancelled) {
  start();
  ASSERT_TRUE(m_form->autoShut->userClick());
  // The prompt is up by 5 s, as in the test before, so about 10 s pass unanswered; silence then
  // counts as No.
  m_app.headlessLoop().advance(15000);
  EXPECT_EQ(m_shutdowns, 0);
  EXPECT_FALSE(m_form->autoShut->Checked());
  EXPECT_FALSE(m_prompt->Visible());
}

}  // namespace
}  // namespace jobmanager
