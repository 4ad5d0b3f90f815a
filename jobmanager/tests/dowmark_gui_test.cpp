// The built job manager in a scratch program folder, off screen: jobs queued the way the
// main program queues them run one after another and end.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "jobmanager/job_list_file.h"
#include "model/job_queue.h"
#include "model/messages.h"
#include "model/process_globals.h"
#include "model/user_folder.h"
#include "platform/file_times.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "temp_dir.h"

namespace jobmanager {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DowmarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"dowmark", "qvbatch"})
      fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, m_dir.path() / program);
    fs::create_directories(m_dir.path() / "runtime");
    fs::create_directories(m_dir.path() / "config");
    // Our own lock folder and settings: a job manager the user runs is not disturbed, and
    // no setting of the user's can allow a power-off here.
    setenv("XDG_RUNTIME_DIR", m_dir.file("runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
    setenv("XDG_CACHE_HOME", m_dir.file("cache").c_str(), 1);
    // The queue and the job list are the user's: the job manager keeps them in the data folder.
    setenv("XDG_DATA_HOME", m_dir.file("data").c_str(), 1);
    fs::create_directories(m_data);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    m_savedApp = model::AppPath;
    m_savedUser = model::UserPath;
    model::AppPath = m_dir.path().string() + "/";
    model::UserPath = m_data.string() + "/";
    m_messageId =
        model::messageHandlers().add([this](const std::string& m) { m_messages.push_back(m); });
  }
  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      platform::waitForExit(m_pid);
    }
    model::messageHandlers().remove(m_messageId);
    model::AppPath = m_savedApp;
    model::UserPath = m_savedUser;
  }
  pid_t startDowmark(const std::string& word) {
    return platform::spawnResolved(
        platform::resolveProcess({m_dir.file("dowmark"), {word}, m_dir.path()}), {}, false);
  }
  // The exit code when the program ends within the time, else nothing.
  static std::optional<int> exitWithin(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (const auto code = platform::pollExit(pid)) return code;
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }

  TempDir m_dir;
  const fs::path m_data = m_dir.path() / "data" / "quorvalen";
  std::string m_savedApp, m_savedUser;
  std::vector<std::string> m_messages;
  int m_messageId = 0;
  pid_t m_pid = 0;
};

TEST_F(DowmarkTest, RunsQueuedJobsInOrderAndStaysTheOnlyInstance) {
  // Without its start word the job manager ends at once, as a wrong call does.
  const pid_t refused = startDowmark("hello");
  EXPECT_EQ(exitWithin(refused, 120s), 2);

  const fs::path listFile = m_data / kJobListFileName;
  std::ofstream(listFile, std::ios::binary) << "1\r\n";
  const auto old = platform::fromLocalTime({2020, 1, 1, 0, 0, 0});
  ASSERT_TRUE(platform::setFileWriteTime(listFile, old));
  m_pid = startDowmark(model::kJobManagerStartWord);
  // Up once its window was shown: it saves the list then.
  for (int i = 0; i < 2400 && platform::fileWriteTime(listFile) == old; ++i)
    std::this_thread::sleep_for(50ms);
  ASSERT_NE(platform::fileWriteTime(listFile), old);

  const std::string order = m_dir.file("order.txt");
  const std::string one = m_dir.write("jobs/one.bat",
                                      "@echo off\r\nping -n 2 localhost > nul\r\n"
                                      "echo one>> \"" +
                                          order + "\"\r\n");
  const std::string two =
      m_dir.write("jobs/two.bat", "@echo off\r\necho two>> \"" + order + "\"\r\n");
  // Each submission also starts the job manager, which finds this one running and ends.
  ASSERT_TRUE(model::SubmitJobToQueue(5, 1, "", one, {model::UserFolder(), model::AppPath}));
  ASSERT_TRUE(model::SubmitJobToQueue(5, 1, "", two, {model::UserFolder(), model::AppPath}));
  EXPECT_TRUE(m_messages.empty());

  JobList list;
  for (int i = 0; i < 2400; ++i) {
    std::this_thread::sleep_for(50ms);
    JobList read;
    if (LoadJobList(m_data / kJobListFileName, read, 1, {}) && read.count() == 2 &&
        read.CountUnfinishedJobs() == 0) {
      list = read;
      break;
    }
  }
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.entry(1).jobFile, one);
  EXPECT_EQ(list.entry(2).jobFile, two);
  EXPECT_EQ(list.entry(1).jobName.substr(13), "01");
  EXPECT_EQ(list.entry(2).jobName.substr(13), "02");
  std::string ran = TempDir::read(order);
  std::erase(ran, '\r');
  EXPECT_EQ(ran, "one\ntwo\n");
  EXPECT_FALSE(fs::exists(m_data / "dowmark_1.que"));

  // A second start asks the running one to come forward and ends; the first takes the
  // request and runs on.
  const pid_t second = startDowmark(model::kJobManagerStartWord);
  EXPECT_EQ(exitWithin(second, 120s), 0);
  const std::string request = "runtime/quorvalen/dowmark.activate";
  for (int i = 0; i < 2400 && m_dir.exists(request); ++i) std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(m_dir.exists(request));
  EXPECT_FALSE(platform::pollExit(m_pid).has_value());
}

// The running job manager's disk fills while jobs are queued: their list cannot be saved, so
// they wait, each in its queue file under the manager's own name; once the disk has room again
// each runs, once, and no queue file is left.
TEST_F(DowmarkTest, JobsQueuedWhileTheListCannotBeSavedRunOnceWhenItCan) {
  const fs::path listFile = m_data / kJobListFileName;
  std::ofstream(listFile, std::ios::binary) << "1\r\n";
  const auto old = platform::fromLocalTime({2020, 1, 1, 0, 0, 0});
  ASSERT_TRUE(platform::setFileWriteTime(listFile, old));
  // Ignored here, so ignored in the job manager too: a write past its limit then fails instead.
  const sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  m_pid = startDowmark(model::kJobManagerStartWord);
  signal(SIGXFSZ, handler);
  for (int i = 0; i < 2400 && platform::fileWriteTime(listFile) == old; ++i)
    std::this_thread::sleep_for(50ms);
  ASSERT_NE(platform::fileWriteTime(listFile), old);
  const std::string before = TempDir::read(listFile.string());
  rlimit full{};
  ASSERT_EQ(prlimit(m_pid, RLIMIT_FSIZE, nullptr, &full), 0);
  const rlimit room = full;
  full.rlim_cur = 8;
  ASSERT_EQ(prlimit(m_pid, RLIMIT_FSIZE, &full, nullptr), 0);

  const std::string order = m_dir.file("order.txt");
  // The queue files the job manager keeps under names of its own.
  const auto kept = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(m_data))
      n += entry.path().filename().string().starts_with("dowmark_1.que.");
    return n;
  };
  // Each is taken in by a tick of its own (both come as queue file 1, free again once the first
  // is kept), so the second shows that the tick which took the first has ended.
  const fs::path queueFile = m_data / "dowmark_1.que";
  for (const char* name : {"one", "two"}) {
    const std::string job =
        m_dir.write(std::string("jobs/") + name + ".bat",
                    std::string("@echo off\r\necho ") + name + ">> \"" + order + "\"\r\n");
    ASSERT_TRUE(model::SubmitJobToQueue(5, 1, "", job, {model::UserFolder(), model::AppPath}));
    for (int i = 0; i < 2400 && fs::exists(queueFile); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_FALSE(fs::exists(queueFile));
  }
  EXPECT_EQ(kept(), 2);
  EXPECT_EQ(TempDir::read(listFile.string()), before);
  EXPECT_FALSE(fs::exists(order));

  ASSERT_EQ(prlimit(m_pid, RLIMIT_FSIZE, &room, nullptr), 0);
  JobList list;
  for (int i = 0; i < 2400; ++i) {
    std::this_thread::sleep_for(50ms);
    JobList read;
    if (LoadJobList(listFile, read, 1, {}) && read.count() == 2 &&
        read.CountUnfinishedJobs() == 0) {
      list = read;
      break;
    }
  }
  ASSERT_EQ(list.count(), 2);
  std::string ran = TempDir::read(order);
  std::erase(ran, '\r');
  EXPECT_EQ(ran, "one\ntwo\n");
  EXPECT_EQ(kept(), 0);
  EXPECT_TRUE(m_messages.empty());
}

}  // namespace
}  // namespace jobmanager
