// "Run with JM" end to end: the run queues its batch, the job manager (off screen) takes it
// and runs it through qvbatch, and the stand-in program's listing and punch come back beside
// the input.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/qm/gamess/gamess_run.h"
#include "engines/qm/tests/job_manager_fixture.h"
#include "model/process_globals.h"
#include "model/user_folder.h"

namespace qm::gamess {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using model::testing::TempDir;

using GamessQueueTest = qm::testing::JobManagerQueueTest;

TEST_F(GamessQueueTest, TheJobManagerRunsTheQueuedGamessBatch) {
  const fs::path listFile = startJobManager();
  ASSERT_FALSE(HasFailure());
  fs::create_directories(m_dir.path() / "jobs");
  fs::create_directories(m_dir.path() / "ff");
  const std::string exe =
      m_dir.write("ff/firefly",
                  "#!/bin/sh\ntest -f input && echo ' GAMESS VERSION = queued'\n"
                  "echo ' $VEC queued' > punch\n");
  fs::permissions(exe, fs::perms::owner_all);
  m_dir.write(
      "jobs/w.inp",
      " $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nw\r\nC1\r\nH 1.0 0 0 0\r\nH 1.0 0.74 0 0\r\n"
      " $END\r\n");
  model::Store().MoleculeChanged = 0;
  RunHost host;
  host.keywordText = " $CONTRL RUNTYP=ENERGY $END\r\n $DATA\r\nw\r\nC1";
  host.runWithJM = true;
  host.appPath = model::AppPath;
  host.queueFolder = model::UserFolder();
  ASSERT_EQ(StartGamess(m_dir.file("jobs/w.inp"), exe, {}, host, {}).outcome, RunOutcome::Queued);
  const std::string punch = m_dir.file("jobs/w.pun");
  bool done = false;
  for (int i = 0; i < 2400 && !done; ++i) {
    std::this_thread::sleep_for(50ms);
    done = fs::exists(punch) && TempDir::read(punch).find("$VEC queued") != std::string::npos;
  }
  ASSERT_TRUE(done) << TempDir::read(listFile.string());
  EXPECT_NE(TempDir::read(m_dir.file("jobs/w.out")).find("GAMESS VERSION = queued"),
            std::string::npos);
}

}  // namespace
}  // namespace qm::gamess
