#include "jobmanager/queue_intake.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "jobmanager/job_list_file.h"
#include "model/messages.h"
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
  queue(3, "", at(10, 0));
  EXPECT_EQ(takeIn(), 3);
  ASSERT_EQ(m_list.count(), 3);
  EXPECT_FALSE(m_list.entry(1).readable());
  EXPECT_EQ(m_list.entry(1).unreadable, "dowmark_1.que: five 1 \"taro\" \"/w/a.bat\"");
  EXPECT_TRUE(m_list.entry(2).readable());
  EXPECT_EQ(m_list.entry(2).status, kEnded);
  EXPECT_EQ(m_list.entry(2).end, "2026/03/14_12:00");
  EXPECT_FALSE(m_list.entry(3).readable());
  EXPECT_EQ(m_list.CountUnfinishedJobs(), 0);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0],
            "Job Name : 20260314_100001\r\nFile " + m_dir.file("missing.bat") + " not found.");
  EXPECT_EQ(m_log.size(), 3u);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(fs::exists(QueueFilePath(m_dir.path(), n)));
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

}  // namespace
}  // namespace jobmanager
