// A job manager of the test's own, off screen, with the batch interpreter beside it: for
// tests that queue an engine run with "Run with JM" and wait for the queue to run it.
#pragma once

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engines/qm/engine_inputs.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/job_queue.h"
#include "model/process_globals.h"
#include "model/settings_location.h"
#include "platform/file_times.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace qm::testing {

class JobManagerQueueTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    namespace fs = std::filesystem;
    for (const char* program : {"dowmark", "qvbatch"})
      fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, m_dir.path() / program);
    // Our own lock folder and settings, so a job manager the user runs is not disturbed.
    for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const fs::path folder = m_dir.path() / variable;
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all);
      setenv(variable, folder.c_str(), 1);
    }
    // The queue and the job list are the user's: the job manager keeps them in the data folder.
    setenv("XDG_DATA_HOME", m_dir.file("data").c_str(), 1);
    std::filesystem::create_directories(dataFolder());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    m_savedApp = model::AppPath;
    m_savedUser = model::UserPath;
    model::AppPath = m_dir.path().string() + "/";
    model::UserPath = dataFolder().string() + "/";
  }
  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      platform::waitForExit(m_pid);
    }
    model::AppPath = m_savedApp;
    model::UserPath = m_savedUser;
    KeywordText.clear();
    FileioTest::TearDown();
  }
  // Starts the job manager with room for four cores and waits until it is up (it saves its
  // list once its window is shown), so a run's own start of it finds this one and ends.
  // Returns its job list file.
  std::filesystem::path startJobManager() {
    using namespace std::chrono_literals;
    const std::filesystem::path listFile = dataFolder() / "dowmark_joblist.txt";
    std::ofstream(listFile, std::ios::binary) << "4\r\n";
    const auto old = platform::fromLocalTime({2020, 1, 1, 0, 0, 0});
    EXPECT_TRUE(platform::setFileWriteTime(listFile, old));
    m_pid = platform::spawnResolved(
        platform::resolveProcess(
            {m_dir.file("dowmark"), {model::kJobManagerStartWord}, m_dir.path()}),
        {}, false);
    for (int i = 0; i < 2400 && platform::fileWriteTime(listFile) == old; ++i)
      std::this_thread::sleep_for(50ms);
    EXPECT_NE(platform::fileWriteTime(listFile), old) << "the job manager did not start";
    return listFile;
  }

  std::filesystem::path dataFolder() const { return m_dir.path() / "data" / "quorvalen"; }

  std::string m_savedApp, m_savedUser;
  pid_t m_pid = 0;
};

}  // namespace qm::testing
