// "Run with JM" end to end with the real program: the run queues its batch file, the job
// manager (off screen) takes it and runs it through qvbatch, and mopac's listing comes back
// beside the input.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/mopac/mopac_run.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/current_file.h"
#include "model/job_queue.h"
#include "model/process_globals.h"
#include "platform/file_times.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace qm::mopac {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using model::testing::TempDir;

class MopacQueueTest : public fileio::testing::FileioTest {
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
    model::AppPath = m_dir.path().string() + "/";
  }
  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      platform::waitForExit(m_pid);
    }
    model::AppPath = m_savedApp;
    KeywordText.clear();
    FileioTest::TearDown();
  }
  std::string m_savedApp;
  pid_t m_pid = 0;
};

TEST_F(MopacQueueTest, TheJobManagerRunsTheQueuedMopacBatch) {
  // The job manager is up first (it saves its list once its window is shown); the run's own
  // start of it then finds this one and ends.
  const fs::path listFile = m_dir.path() / "dowmark_joblist.txt";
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
  const std::string head = "PM6 1SCF\r\nw\r\n";
  m_dir.write("jobs/w.dat", head +
                                "\r\n O 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n"
                                " H -0.24 1 0.927 1 0 1\r\n\r\n");
  model::CurrentFile = m_dir.file("jobs/w.dat");
  model::SplitCurrentFile();
  KeywordText = head;
  model::Store().MoleculeChanged = 0;
  MopacRunHost host;
  host.run.runWithJM = true;
  ASSERT_EQ(StartMopac("/usr/bin/mopac", host).outcome, RunOutcome::Queued);
  // The listing is copied back at the batch's end: wait until it is whole.
  const std::string listing = m_dir.file("jobs/w.out");
  bool done = false;
  for (int i = 0; i < 1200 && !done; ++i) {
    std::this_thread::sleep_for(50ms);
    done =
        fs::exists(listing) && TempDir::read(listing).find("== MOPAC DONE ==") != std::string::npos;
  }
  ASSERT_TRUE(done) << TempDir::read(listFile.string());
  // MOPAC takes one core in the queue line.
  EXPECT_NE(TempDir::read(listFile.string()).find(" 5 1 "), std::string::npos)
      << TempDir::read(listFile.string());
  EXPECT_TRUE(readMopacCharges(listing, {"O", "H", "H"}).mullikenRead);
}

}  // namespace
}  // namespace qm::mopac
