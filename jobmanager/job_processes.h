// The processes of running jobs: each job file runs in its own folder as a process group,
// followed by its process id.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "jobmanager/job_list.h"

namespace jobmanager {

// "Quorvalen/JM " + job name + " " + job file: names the job in the console log.
std::string JobWindowTitle(const JobEntry& entry);

// Why the job file may not be run, empty when it may: it must be a file of this user (queue
// and list files name it, and whoever can write those must not make us run their script).
std::string JobFileProblem(const std::string& jobFile);

class JobProcesses {
 public:
  virtual ~JobProcesses() = default;
  // Starts the entry's job file in the job file's folder. Throws platform::StartError.
  virtual void start(const JobEntry& entry) = 0;
  // True while the job's process runs.
  virtual bool running(const std::string& jobName) = 0;
  // Asks the job's whole process group to end; false when no process of it was there.
  virtual bool end(const std::string& jobName) = 0;
  // Stops following the job (its entry left the list); the process is not touched.
  virtual void forget(const std::string& jobName) = 0;
  // The exit code of a job seen ending by running(), when known.
  virtual std::optional<int> exitCode(const std::string& jobName) const = 0;
  // What the job's programs printed in its last run, as far as it is kept; empty when nothing is.
  virtual std::string output(const JobEntry&) const { return {}; }
};

// Why a job that ended failed, empty when it did not: its exit code when that is not 0, and
// the engines' own lines of its output that say what went wrong (GROMACS's "Fatal error" and
// the warnings before it, pw.x's "Error in routine", "ERROR" lines of NWChem, LAMMPS and
// MOPAC, the run scripts' "Error :"), and MOPAC's verdict on a listing its batch shows
// (model::mopacListingFailure). Such a line fails the job even when it exited with 0.
std::string JobFailure(std::optional<int> exitCode, const std::string& output);

// The output of the job of `title` (JobWindowTitle) in the console log `log`: the text after
// the last header line that names it, up to the next job's header.
std::string JobOutputInConsoleLog(const std::filesystem::path& log, const std::string& title);

// The real processes. The ids of running jobs are kept in a file, so a job manager started
// again finds the jobs that ran on without it (a process counts as the job only while its
// start time matches the one recorded, so a reused id is never mistaken for the job).
class ProcessGroupJobs : public JobProcesses {
 public:
  // `log` hears of a state file that cannot be written.
  ProcessGroupJobs(std::filesystem::path stateFile, LogSink log);
  ~ProcessGroupJobs() override;

  void start(const JobEntry& entry) override;
  bool running(const std::string& jobName) override;
  bool end(const std::string& jobName) override;
  void forget(const std::string& jobName) override;
  std::optional<int> exitCode(const std::string& jobName) const override;
  // The job's part of the console log.
  std::string output(const JobEntry& entry) const override;

 private:
  struct Process {
    pid_t pid = 0;
    unsigned long long startTicks = 0;
    bool ownChild = false;
  };
  void load();
  void save() const;

  std::filesystem::path m_stateFile;
  LogSink m_log;
  std::map<std::string, Process> m_processes;
  std::map<std::string, int> m_exitCodes;
};

}  // namespace jobmanager
