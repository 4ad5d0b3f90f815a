// Real batch jobs in a scheduler of their own, for the job manager's tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "jobmanager/job_list_file.h"
#include "jobmanager/job_scheduler.h"
#include "model/messages.h"
#include "platform/process.h"
#include "temp_dir.h"

namespace jobmanager::testing {

// Real batch jobs in a temporary program folder, run by the suite's batch interpreter; the
// clock is the test's.
class SchedulerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    platform::setConsoleLog(m_dir.path() / "console.log");
    m_messageId =
        model::messageHandlers().add([this](const std::string& m) { m_boxes.push_back(m); });
  }
  void TearDown() override {
    model::messageHandlers().remove(m_messageId);
    // What the user is told goes to the scheduler's tell; no box is opened from here.
    EXPECT_TRUE(m_boxes.empty());
    for (const auto& e : m_list.entries())
      if (e.status == kRunning) m_processes.end(e.jobName);
    platform::setConsoleLog({});
  }

  // A batch file in its own folder.
  std::string batch(const std::string& name, const std::string& body) {
    return m_dir.write("jobs/" + name, "@echo off\r\n" + body);
  }
  int add(const std::string& file, int priority = 5, int cores = 1) {
    int n = 0;
    EXPECT_TRUE(m_list.AddJob(priority, cores, "u", file, "20260314_0900", "2026/03/14_09:00", &n));
    return n;
  }
  // Ticks until entry n has the status (the jobs are real processes).
  // Up to two minutes, which only a failure uses up: the jobs are sanitizer-built batch
  // interpreters, slow to start on a busy machine.
  bool tickUntil(int n, int status) {
    for (int i = 0; i < 2400; ++i) {
      m_scheduler.Tick();
      if (m_list.entry(n).status == status) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  TempDir m_dir;
  platform::FileTime m_now = platform::fromLocalTime({2026, 3, 14, 10, 30, 0});
  JobList m_list;
  std::vector<std::string> m_log;
  std::vector<std::string> m_messages, m_boxes;
  ProcessGroupJobs m_processes{m_dir.path() / "dowmark_pids.txt", {}};
  JobScheduler m_scheduler{m_list,
                           m_processes,
                           m_dir.path(),
                           [this] { return m_now; },
                           [this](const std::string& l) { m_log.push_back(l); },
                           [this](const std::string& m) { m_messages.push_back(m); },
                           [this] {
                             SaveJobList(m_dir.path() / kJobListFileName, m_list);
                             return true;
                           }};
  int m_messageId = 0;
};

}  // namespace jobmanager::testing
