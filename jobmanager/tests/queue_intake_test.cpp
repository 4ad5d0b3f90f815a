#include "jobmanager/queue_intake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "jobmanager/job_list_file.h"
#include "model/job_queue.h"
#include "model/messages.h"
#include "model/process_globals.h"
#include "model/user_folder.h"
#include "temp_dir.h"

namespace jobmanager {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

platform::FileTime at(int hour, int minute, int second = 0) {
  return platform::fromLocalTime({2026, 3, 14, hour, minute, second});
}

class QueueIntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_messageId =
        model::messageHandlers().add([this](const std::string& m) { m_boxes.push_back(m); });
  }
  void TearDown() override {
    model::messageHandlers().remove(m_messageId);
    // What the user is told goes to the intake's tell; no box is opened from here.
    EXPECT_TRUE(m_boxes.empty());
  }

  // A queue file n with the line, last written at the time.
  void queue(int n, const std::string& line, platform::FileTime written) {
    const auto file = QueueFilePath(m_dir.path(), n);
    m_dir.write(file.filename().string(), line);
    ASSERT_TRUE(platform::setFileWriteTime(file, written));
  }
  std::string job(const std::string& name) { return m_dir.write(name, "@echo off\r\n"); }
  int takeIn() {
    int changes = 0;
    m_intake.TakeInQueueFiles(m_list, changes);
    return changes;
  }

  TempDir m_dir;
  JobList m_list;
  std::vector<std::string> m_log;
  std::vector<std::string> m_messages, m_boxes;
  QueueIntake m_intake{m_dir.path(), [] { return at(12, 0); },
                       [this](const std::string& l) { m_log.push_back(l); },
                       [this](const std::string& m) { m_messages.push_back(m); }};
  int m_messageId = 0;
};

TEST_F(QueueIntakeTest, TakesFilesInNamedByTheirMinuteAndDeletesThem) {
  const std::string a = job("my runs/a job.bat");
  const std::string b = job("b.bat");
  queue(3, "5 2 \"taro\" \"" + a + "\"\r\n", at(10, 7, 5));
  queue(1, "2 1 \"taro\" \"" + b + "\"\r\n", at(10, 7, 40));
  EXPECT_EQ(takeIn(), 2);
  ASSERT_EQ(m_list.count(), 2);
  // In the order of the file numbers, not of their times.
  EXPECT_EQ(m_list.entry(1).jobName, "20260314_100701");
  EXPECT_EQ(m_list.entry(1).jobFile, b);
  EXPECT_EQ(m_list.entry(1).priority, 2);
  EXPECT_EQ(m_list.entry(2).jobName, "20260314_100702");
  EXPECT_EQ(m_list.entry(2).jobFile, a);
  EXPECT_EQ(m_list.entry(2).cores, 2);
  EXPECT_EQ(m_list.entry(2).userText, "taro");
  EXPECT_EQ(m_list.entry(2).start, "2026/03/14_10:07");
  EXPECT_EQ(m_list.entry(2).status, kWaiting);
  EXPECT_FALSE(fs::exists(QueueFilePath(m_dir.path(), 1)));
  EXPECT_FALSE(fs::exists(QueueFilePath(m_dir.path(), 3)));
  EXPECT_EQ(takeIn(), 0);
  EXPECT_TRUE(m_log.empty());
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(QueueIntakeTest, ReportsBadQueueFilesAndNeverStartsThem) {
  queue(1, "five 1 \"taro\" \"/w/a.bat\"", at(10, 0));
  queue(2, "5 1 \"taro\" \"" + m_dir.file("missing.bat") + "\"", at(10, 0));
  queue(3, "5 1 \"taro\" \"/w/a", at(10, 0));
  queue(4, "5 1 \"taro\" \"/w/a b.bat\" \r", at(10, 0));
  EXPECT_EQ(takeIn(), 3);
  ASSERT_EQ(m_list.count(), 3);
  EXPECT_FALSE(m_list.entry(1).readable());
  EXPECT_EQ(m_list.entry(1).unreadable, "dowmark_1.que: five 1 \"taro\" \"/w/a.bat\"");
  EXPECT_TRUE(m_list.entry(2).readable());
  EXPECT_EQ(m_list.entry(2).status, kEnded);
  EXPECT_EQ(m_list.entry(2).end, "2026/03/14_12:00");
  // A line cut in its job file is not whole: it waits for the rest (see below).
  EXPECT_EQ(m_list.entry(3).jobFile, "/w/a b.bat");
  EXPECT_EQ(m_list.entry(3).status, kEnded);
  EXPECT_EQ(m_list.CountUnfinishedJobs(), 0);
  ASSERT_EQ(m_messages.size(), 2u);
  EXPECT_EQ(m_messages[0],
            "Job Name : 20260314_100001\r\nFile " + m_dir.file("missing.bat") + " not found.");
  EXPECT_EQ(m_log.size(), 4u);
  for (const int n : {1, 2, 4}) EXPECT_FALSE(fs::exists(QueueFilePath(m_dir.path(), n)));
  EXPECT_TRUE(fs::exists(QueueFilePath(m_dir.path(), 3)));
}

// The job manager may look at the queue while a program writes a queue file in place (the
// suite's own writer never shows one unwhole): an empty file or a cut line waits, is told once,
// and is taken whole at a later tick.
TEST_F(QueueIntakeTest, TakesAQueueFileOnlyWhenItIsWhole) {
  const std::string a = job("a job.bat");
  const std::string whole = "5 1 \"taro\" \"" + a + "\"\r\n";
  for (const std::size_t cut : {std::size_t{0}, std::size_t{3}, whole.size() - 6}) {
    SCOPED_TRACE(cut);
    queue(1, whole.substr(0, cut), at(10, 0));
    EXPECT_EQ(takeIn(), 0);
    EXPECT_EQ(takeIn(), 0);
    EXPECT_EQ(m_list.count(), 0);
    EXPECT_TRUE(fs::exists(QueueFilePath(m_dir.path(), 1)));
  }
  EXPECT_EQ(m_log.size(), 1u);  // once, not at every tick
  queue(1, whole, at(10, 0));
  EXPECT_EQ(takeIn(), 1);
  ASSERT_EQ(m_list.count(), 1);
  EXPECT_EQ(m_list.entry(1).jobFile, a);
  EXPECT_EQ(m_list.entry(1).status, kWaiting);
}

// A job file its group or any user may write would run what they put there with our rights:
// it is refused at intake with a message, as a missing one is.
TEST_F(QueueIntakeTest, RefusesAJobFileOthersMayWrite) {
  for (const fs::perms writable : {fs::perms::group_write, fs::perms::others_write}) {
    const std::string a = job("shared.bat");
    fs::permissions(a, fs::perms::owner_read | fs::perms::owner_write | writable);
    queue(1, "5 1 \"taro\" \"" + a + "\"\r\n", at(10, 0));
    m_messages.clear();
    EXPECT_EQ(takeIn(), 1);
    const JobEntry& entry = m_list.entry(m_list.count());
    EXPECT_EQ(entry.status, kEnded);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("File " + a + " writable by its group or by others."),
              std::string::npos)
        << m_messages[0];
  }
}

TEST_F(QueueIntakeTest, LeavesFilesItCannotTakeYet) {
  const std::string a = job("a.bat");
  for (int i = 0; i < 99; ++i)
    ASSERT_TRUE(m_list.AddJob(5, 1, "u", a, "20260314_1000", "2026/03/14_10:00"));
  queue(1, "5 1 \"taro\" \"" + a + "\"", at(10, 0, 30));
  // Not a queue file of ours to read: a link may point anywhere.
  fs::create_symlink(a, QueueFilePath(m_dir.path(), 2));
  EXPECT_EQ(takeIn(), 0);
  EXPECT_EQ(takeIn(), 0);
  EXPECT_EQ(m_list.count(), 99);
  EXPECT_TRUE(fs::exists(QueueFilePath(m_dir.path(), 1)));
  EXPECT_TRUE(fs::is_symlink(QueueFilePath(m_dir.path(), 2)));
  EXPECT_EQ(m_log.size(), 2u);  // once each, not at every tick

  m_list.DeleteJob(5);
  EXPECT_EQ(takeIn(), 1);
  EXPECT_EQ(m_list.entry(99).jobName, "20260314_100005");

  while (m_list.count() < JobList::kCapacity) m_list.append(m_list.entry(1));
  queue(1, "5 1 \"taro\" \"" + a + "\"", at(11, 0));
  EXPECT_EQ(takeIn(), 0);
  EXPECT_TRUE(fs::exists(QueueFilePath(m_dir.path(), 1)));
}

// The files of the program folder other than the job list, by name.
std::set<std::string> folderNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != kJobListFileName) names.insert(entry.path().filename().string());
  return names;
}

// A job taken in keeps its queue file, under a name of the intake's, until the list holding it
// is on disk, and does not start before. A job manager that ends at any moment of that, and is
// started again on the list it left, has each job once: taken in again when the list never
// held it, its file only deleted when the list did.
TEST_F(QueueIntakeTest, AJobsQueueFileGoesOnlyOnceAListHoldingItIsSaved) {
  const std::string a = job("a.bat");
  const fs::path listFile = m_dir.path() / kJobListFileName;
  for (const bool savedBeforeTheEnd : {false, true}) {
    SCOPED_TRACE(savedBeforeTheEnd);
    m_list.clear();
    SaveJobList(listFile, m_list);
    queue(1, "5 1 \"taro\" \"" + a + "\"\r\n", at(10, 7));
    queue(2, "five 1 \"taro\" \"" + a + "\"\r\n", at(10, 8));
    EXPECT_EQ(takeIn(), 2);
    ASSERT_EQ(m_list.count(), 2);
    const JobEntry& taken = m_list.entry(1);
    EXPECT_FALSE(taken.onDisk());
    EXPECT_EQ(PickNextJob(m_list, "2026/03/14_12:00"), 0);
    // The numbers are free for the next submissions; the jobs are still in the folder.
    EXPECT_FALSE(fs::exists(QueueFilePath(m_dir.path(), 1)));
    EXPECT_FALSE(fs::exists(QueueFilePath(m_dir.path(), 2)));
    EXPECT_EQ(folderNames(m_dir.path()).size(), 3u);  // a.bat and the two
    EXPECT_EQ(takeIn(), 0);
    EXPECT_EQ(m_list.count(), 2);
    if (savedBeforeTheEnd) SaveJobList(listFile, m_list);

    // The job manager ends here, before its sources were deleted, and starts again.
    JobList restarted;
    ASSERT_TRUE(LoadJobList(listFile, restarted, 1, {}));
    QueueIntake again{m_dir.path(), [] { return at(12, 0); }, {}, {}};
    int changes = 0;
    again.TakeInQueueFiles(restarted, changes);
    EXPECT_EQ(changes, savedBeforeTheEnd ? 0 : 2);
    ASSERT_EQ(restarted.count(), 2);
    EXPECT_EQ(restarted.entry(1).jobName, "20260314_100701");
    EXPECT_EQ(restarted.entry(1).jobFile, a);
    EXPECT_EQ(restarted.entry(2).unreadable, "dowmark_2.que: five 1 \"taro\" \"" + a + "\"");
    SaveJobList(listFile, restarted);
    again.ListSaved(restarted);
    EXPECT_EQ(PickNextJob(restarted, "2026/03/14_12:00"), 1);
    EXPECT_EQ(folderNames(m_dir.path()), std::set<std::string>{"a.bat"});
    again.TakeInQueueFiles(restarted, changes);
    EXPECT_EQ(restarted.count(), 2);
  }
}

// A job the user deletes before its list could be saved goes with its queue file; a list read
// anew from the file (File - Open) drops the unsaved entries, which come back from theirs.
TEST_F(QueueIntakeTest, AnUnsavedJobLeavesByTheUsersDeedOnly) {
  const std::string a = job("a.bat");
  queue(1, "5 1 \"taro\" \"" + a + "\"\r\n", at(10, 7));
  queue(2, "6 1 \"taro\" \"" + a + "\"\r\n", at(10, 7));
  EXPECT_EQ(takeIn(), 2);
  m_intake.Forget(m_list.entry(1));
  m_list.DeleteJob(1);
  m_list.clear();
  EXPECT_EQ(takeIn(), 1);
  ASSERT_EQ(m_list.count(), 1);
  EXPECT_EQ(m_list.entry(1).priority, 6);
  // Named anew: its old name is free again.
  EXPECT_EQ(m_list.entry(1).jobName, "20260314_100701");
  m_intake.ListSaved(m_list);
  EXPECT_TRUE(m_list.entry(1).onDisk());
  EXPECT_EQ(folderNames(m_dir.path()), std::set<std::string>{"a.bat"});
}

// The intake racing the writer: the job manager takes the queue in as fast as it can while the
// main program's submitters queue jobs. Each job comes in once and whole, however the two meet.
// The intake stops once every job is in, or once a pass after the last submission finds no
// queue file left.
TEST_F(QueueIntakeTest, TakesEveryJobWholeWhileTheyAreSubmitted) {
  const std::string savedApp = model::AppPath, savedUser = model::UserPath;
  model::AppPath = m_dir.path().string() + "/";
  model::UserPath.clear();
  // The job manager that each submission starts: one that does nothing.
  fs::permissions(m_dir.write("dowmark", "#!/bin/sh\n"), fs::perms::owner_all);
  constexpr int kJobs = 40;
  std::atomic<bool> submitted{false};
  std::thread intake([&] {
    for (;;) {
      const bool last = submitted;
      int changes = 0;
      m_intake.TakeInQueueFiles(m_list, changes);
      if (m_list.count() >= kJobs) return;
      if (last) {
        bool left = false;
        for (int n = 1; n <= kQueueFileCount; ++n)
          left = left || fs::exists(QueueFilePath(m_dir.path(), n));
        if (!left) return;
      }
    }
  });
  // Twenty submitters at once, two jobs each.
  constexpr int kSubmitters = 20;
  std::set<std::string> expected;
  for (int i = 0; i < kJobs; ++i) expected.insert("/work/job " + std::to_string(i) + ".bat");
  const model::JobQueuePlace place{model::UserFolder(), model::AppPath};
  std::vector<std::thread> submitters;
  std::atomic<int> refused{0};
  for (int s = 0; s < kSubmitters; ++s)
    submitters.emplace_back([&, s] {
      for (int i = s; i < kJobs; i += kSubmitters)
        if (!model::SubmitJobToQueue(5, 1, "", "/work/job " + std::to_string(i) + ".bat", place))
          ++refused;
    });
  for (auto& t : submitters) t.join();
  EXPECT_EQ(refused, 0);
  submitted = true;
  intake.join();
  model::AppPath = savedApp;
  model::UserPath = savedUser;
  ASSERT_EQ(m_list.count(), kJobs);
  std::set<std::string> taken;
  for (int i = 1; i <= m_list.count(); ++i) {
    EXPECT_TRUE(m_list.entry(i).readable()) << m_list.entry(i).unreadable;
    taken.insert(m_list.entry(i).jobFile);
  }
  EXPECT_EQ(taken, expected);
  // No private file of the writer is left behind.
  for (const auto& entry : fs::directory_iterator(m_dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".dowmark_")) << entry.path();
}

}  // namespace
}  // namespace jobmanager
