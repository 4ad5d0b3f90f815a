// "Run with JM" end to end: the run queues its batch file, the job manager (off screen)
// takes it and runs it through qvbatch in the batch's folder, and the stand-in program runs
// in the work folder.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gaussian/gaussian_run.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/current_file.h"
#include "model/job_queue.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "platform/file_times.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace qm::gaussian {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using model::testing::TempDir;

class GaussianQueueTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    for (const char* program : {"dowmark", "qvbatch"})
      fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, m_dir.path() / program);
    // Our own lock folder and settings, so a job manager the user runs is not disturbed.
    for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const fs::path folder = m_dir.path() / variable;
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all);
      setenv(variable, folder.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    m_savedApp = model::AppPath;
    m_savedGaussian = model::GaussianPath;
    model::AppPath = m_dir.path().string() + "/";
    fs::create_directories(m_dir.path() / "g09dir");
    model::GaussianPath = m_dir.write("g09dir/g09", "#!/bin/sh\npwd > \"$PWD/ran.txt\"\n");
    fs::permissions(model::GaussianPath, fs::perms::owner_all);
  }
  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      platform::waitForExit(m_pid);
    }
    model::AppPath = m_savedApp;
    model::GaussianPath = m_savedGaussian;
    KeywordText.clear();
    FileioTest::TearDown();
  }
  std::string m_savedApp, m_savedGaussian;
  pid_t m_pid = 0;
};

TEST_F(GaussianQueueTest, TheJobManagerRunsTheQueuedBatch) {
  // The job manager is up first (it saves its list once its window is shown); the run's own
  // start of it then finds this one and ends.
  const fs::path listFile = m_dir.path() / "dowmark_joblist.txt";
  // Room for four cores, so the job of the input's two runs at once.
  m_dir.write("dowmark_joblist.txt", "4\r\n");
  const auto old = platform::fromLocalTime({2020, 1, 1, 0, 0, 0});
  ASSERT_TRUE(platform::setFileWriteTime(listFile, old));
  m_pid = platform::spawnResolved(
      platform::resolveProcess(
          {m_dir.file("dowmark"), {model::kJobManagerStartWord}, m_dir.path()}),
      {}, false);
  for (int i = 0; i < 600 && platform::fileWriteTime(listFile) == old; ++i)
    std::this_thread::sleep_for(50ms);
  ASSERT_NE(platform::fileWriteTime(listFile), old);

  fs::create_directories(m_dir.path() / "jobs");
  m_dir.write("jobs/w.gjf", "%nproc=2\r\n# hf\r\n\r\nw\r\n\r\n0 1\r\nH\r\n\r\n");
  model::CurrentFile = m_dir.file("jobs/w.gjf");
  model::SplitCurrentFile();
  KeywordText = "%nproc=2\r\n# hf\r\n\r\nw\r\n\r\n0 1";
  RunHost host;
  host.runWithJM = true;
  ASSERT_EQ(StartGaussian(host, {}), RunOutcome::Queued);
  const fs::path ran = m_dir.path() / "jobs" / "w.gjf_temp" / "ran.txt";
  for (int i = 0; i < 1200 && !fs::exists(ran); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(fs::exists(ran)) << TempDir::read(listFile.string());
  // The queue line carries the input's processor count.
  EXPECT_NE(TempDir::read(listFile.string()).find(" 5 2 "), std::string::npos);
  EXPECT_EQ(TempDir::read(ran.string()),
            fs::canonical(m_dir.path() / "jobs" / "w.gjf_temp").string() + "\n");
}

}  // namespace
}  // namespace qm::gaussian
