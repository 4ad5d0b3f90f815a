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
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/job_queue.h"
#include "model/process_globals.h"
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
    releaseEngine();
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

  // A job's line leaves the job manager's list the moment its engine ends, and a real engine
  // may end before the test has read the list. This puts a stand-in of the same name before
  // `engine` that runs it and then stays until releaseEngine(), so the job's line is in the
  // list for as long as the test needs it. The stand-in sits in a bin folder whose share
  // folder is the engine's, as the suite looks for an engine's data beside its install.
  // Returns the stand-in's path.
  std::string holdEngine(const std::string& engine) {
    namespace fs = std::filesystem;
    const fs::path folder = m_dir.path() / "held" / "bin";
    fs::create_directories(folder);
    const fs::path share = fs::path(engine).parent_path().parent_path() / "share";
    if (fs::is_directory(share))
      fs::create_directory_symlink(share, folder.parent_path() / "share");
    const std::string release = (m_dir.path() / "release").string();
    const std::string standIn = (folder / fs::path(engine).filename()).string();
    // The bound only keeps a failed test from leaving the stand-in behind for long.
    std::ofstream(standIn, std::ios::binary)
        << "#!/bin/sh\n\"" << engine << "\" \"$@\"\nstatus=$?\n"
        << "i=0\nwhile [ ! -e '" << release << "' ] && [ $i -lt 6000 ]; do sleep 0.05; "
        << "i=$((i+1)); done\nexit $status\n";
    fs::permissions(standIn, fs::perms::owner_all);
    return standIn;
  }
  // Lets every held engine end.
  void releaseEngine() { std::ofstream(m_dir.path() / "release", std::ios::binary); }

  // Reads the job list until it holds `line`; the job manager rewrites the list when it has
  // started a job, which may come a while after the job was queued. Returns the last list read.
  std::string waitForListLine(const std::filesystem::path& listFile, const std::string& line) {
    using namespace std::chrono_literals;
    std::string list = model::testing::TempDir::read(listFile.string());
    for (int i = 0; i < 6000 && list.find(line) == std::string::npos; ++i) {
      std::this_thread::sleep_for(50ms);
      list = model::testing::TempDir::read(listFile.string());
    }
    return list;
  }

  std::string m_savedApp, m_savedUser;
  pid_t m_pid = 0;
};

}  // namespace qm::testing
