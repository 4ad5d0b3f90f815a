#include "jobmanager/job_scheduler.h"

#include <algorithm>

#include "platform/process.h"

namespace jobmanager {

JobScheduler::JobScheduler(JobList& list, JobProcesses& processes,
                           const std::filesystem::path& programFolder, Clock clock, LogSink log,
                           LogSink tell, std::function<bool()> save)
    : m_list(list),
      m_processes(processes),
      m_intake(programFolder, clock, log, tell),
      m_clock(std::move(clock)),
      m_log(std::move(log)),
      m_tell(std::move(tell)),
      m_save(std::move(save)) {}

void JobScheduler::log(const std::string& text) const {
  if (m_log) m_log(text);
}

int JobScheduler::Tick() {
  int changes = 0;
  // Intake first, so a job queued since the last tick may start in this one.
  m_intake.TakeInQueueFiles(m_list, changes);
  // A job taken in starts only once a list holding it is on disk, and its queue file goes only
  // then: a full disk or a crash in between never loses it nor runs it twice.
  const bool taken = std::any_of(m_list.entries().begin(), m_list.entries().end(),
                                 [](const JobEntry& e) { return !e.onDisk(); });
  if (taken && m_save && m_save()) ListSaved();
  m_list.CompactJobList(changes);
  CheckRunningJobs(changes);
  // Each start marks its entry running or ended first, so the loop always moves on.
  while (const int n = PickNextJob()) {
    log("waitRun " + m_list.entry(n).jobName);
    startEntry(n, true);
    ++changes;
  }
  return changes;
}

void JobScheduler::ListSaved() {
  m_intake.ListSaved(m_list);
}

void JobScheduler::CheckRunningJobs(int& changes) {
  for (int n = m_list.count(); n >= 1; --n) {
    JobEntry& e = m_list.entry(n);
    if (e.status != kRunning || m_processes.running(e.jobName)) continue;
    log("end " + e.jobName);
    const auto code = m_processes.exitCode(e.jobName);
    if (code && *code != 0) log(e.jobName + " exit code " + std::to_string(*code));
    // A job the user ended has not failed, whatever its status after the signal.
    const bool endedByUser = m_endAsked.erase(e.jobName) > 0;
    const std::string failure =
        endedByUser ? std::string() : JobFailure(code, m_processes.output(e));
    e.status = failure.empty() ? kEnded : kFailed;
    e.end = now();
    ++changes;
    // The user learns that the run failed and why, in the engine's words.
    if (!failure.empty() && m_tell) m_tell("Job Name : " + e.jobName + "\r\n" + failure);
  }
}

int JobScheduler::PickNextJob() const {
  return jobmanager::PickNextJob(m_list, now());
}

bool JobScheduler::startEntry(int n, bool checkFile) {
  JobEntry& e = m_list.entry(n);
  e.start = now();
  e.end = kNoEndTime;
  const std::string problem = JobFileProblem(e.jobFile);
  // For a user's run only a missing file is let through: the start then fails with its own message
  // and the next monitor pass ends the entry. A file that is no file or another user's never runs.
  if (!problem.empty() && (checkFile || problem != "not found")) {
    e.status = kEnded;
    log("File " + e.jobFile + " " + problem + "; " + e.jobName + " ended");
    if (m_tell) m_tell("Job Name : " + e.jobName + "\r\nFile " + e.jobFile + " " + problem + ".");
    return false;
  }
  // Marked before anything is shown, so a tick run inside a message box does not pick it.
  e.status = kRunning;
  try {
    m_processes.start(e);
  } catch (const platform::StartError& error) {
    // The entry stays running: the monitor finds no process and ends it.
    log(e.jobName + " could not start: " + error.what());
    if (m_tell) m_tell(std::string("実行できません (") + error.what() + ")");
    return false;
  }
  return true;
}

void JobScheduler::userSetStatus(int n, int status) {
  if (n < 1 || n > m_list.count() || status < kWaiting || status > kEnded) return;
  JobEntry& e = m_list.entry(n);
  if (!e.readable()) return;
  if (m_processes.running(e.jobName)) {
    if (status == kEnded && m_processes.end(e.jobName)) m_endAsked.insert(e.jobName);
    return;
  }
  if (status == kRunning) {
    log("Run " + e.jobName);
    if (!startEntry(n, false)) return;
  } else if (status == kWaiting) {
    e.end = kNoEndTime;
  }
  e.status = status;
}

void JobScheduler::DeleteJob(int n) {
  if (n < 1 || n > m_list.count()) return;
  m_processes.forget(m_list.entry(n).jobName);
  m_intake.Forget(m_list.entry(n));
  m_list.DeleteJob(n);
}

}  // namespace jobmanager
