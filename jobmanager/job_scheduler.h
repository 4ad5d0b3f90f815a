// The scheduler and job monitor: what one tick of the job manager does to the list.
#pragma once

#include <functional>
#include <string>

#include "jobmanager/job_list.h"
#include "jobmanager/job_processes.h"
#include "jobmanager/job_time.h"
#include "jobmanager/queue_intake.h"

namespace jobmanager {

class JobScheduler {
 public:
  // The list, the processes and the program folder (where the queue files arrive) outlive
  // the scheduler. `tell` gets what the user is shown (the window's boxes): a job file that
  // may not run, a job that cannot be started. `save` writes the list to disk and tells whether
  // it did; jobs taken in wait until it has.
  JobScheduler(JobList& list, JobProcesses& processes, const std::filesystem::path& programFolder,
               Clock clock, LogSink log, LogSink tell, std::function<bool()> save);

  // One tick's work on the list: intake (and the save of the jobs it took in), compaction, the
  // monitor, then every job that may start. Returns the number of changes (above 0: show and
  // save the list).
  int Tick();
  // The list was saved by another door (the window's close, its Save): the intake's sources
  // of its entries go.
  void ListSaved();

  // Ends the running entries whose process is gone.
  void CheckRunningJobs(int& changes);
  // The entry that may start now, 0 when none.
  int PickNextJob() const;
  // Starts entry n as the tick does, whatever its priority, cores and start time: its status
  // becomes running. A job file that may not run (with checkFile, also a missing one) ends the
  // entry instead, and the result is false. False too when the process could not start: the
  // entry then stays running until the next monitor pass finds no process and ends it.
  bool startEntry(int n, bool checkFile);

  // The user chose a status for entry n. A job whose process runs is only ever ended (its
  // group is asked to end; the status follows when the monitor sees it gone). Otherwise
  // "run" starts it at once, "wait" clears its end, and the status becomes the chosen one.
  void userSetStatus(int n, int status);
  // Removes entry n; a running job's process goes on, the list forgets it.
  void DeleteJob(int n);

  std::string now() const { return JobTimeText(m_clock()); }
  JobList& list() { return m_list; }
  JobProcesses& processes() { return m_processes; }
  QueueIntake& intake() { return m_intake; }

 private:
  void log(const std::string& text) const;

  JobList& m_list;
  JobProcesses& m_processes;
  QueueIntake m_intake;
  Clock m_clock;
  LogSink m_log;
  LogSink m_tell;
  std::function<bool()> m_save;
};

}  // namespace jobmanager
