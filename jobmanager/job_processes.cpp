#include "jobmanager/job_processes.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/mopac_listing_verdict.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace jobmanager {
namespace {

struct ProcStat {
  char state = '?';
  unsigned long long startTicks = 0;
};

// State and start time (clock ticks after boot) of a process, from /proc.
std::optional<ProcStat> procStat(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  // The command name in parentheses may hold blanks and parentheses itself.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  ProcStat stat;
  fields >> stat.state;
  std::string skipped;
  // Fields 4 to 21 (1-based, as proc(5) counts them) lie between the state and the start time,
  // field 22.
  for (int field = 4; field < 22 && fields >> skipped; ++field) {
  }
  if (!(fields >> stat.startTicks)) return std::nullopt;
  return stat;
}

}  // namespace

std::string JobWindowTitle(const JobEntry& entry) {
  return "Quorvalen/JM " + entry.jobName + " " + entry.jobFile;
}

std::string JobFileProblem(const std::string& jobFile) {
  struct stat info {};
  if (::stat(jobFile.c_str(), &info) != 0) return "not found";
  if (!S_ISREG(info.st_mode)) return "not a file";
  // A job file another user can change would run with our rights.
  if (info.st_uid != ::geteuid()) return "not owned by this user";
  // Nor one that its group or any user may write: what runs would be theirs.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by its group or by others";
  return {};
}

ProcessGroupJobs::ProcessGroupJobs(std::filesystem::path stateFile, LogSink log)
    : m_stateFile(std::move(stateFile)), m_log(std::move(log)) {
  load();
}

ProcessGroupJobs::~ProcessGroupJobs() {
  // Jobs run on without us; nobody is left to wait for our children but the system.
  for (const auto& [name, process] : m_processes)
    if (process.ownChild) platform::abandonChild(process.pid);
}

void ProcessGroupJobs::start(const JobEntry& entry) {
  // The job file is a path of this system, whatever bytes its names hold (a backslash too): it
  // goes to the interpreter as an argument, and its folder is the one before its last "/".
  const std::string folder = std::filesystem::path(entry.jobFile).parent_path().string();
  const platform::ProcessSpec spec(entry.jobFile, {}, folder);
  const pid_t pid = platform::startInProcessGroup(spec, JobWindowTitle(entry));
  Process process;
  process.pid = pid;
  process.ownChild = true;
  // The start time pins the process down: after a restart its pid may belong to another program.
  if (const auto stat = procStat(pid)) process.startTicks = stat->startTicks;
  m_processes[entry.jobName] = process;
  // A job started again has no exit code until it ends anew.
  m_exitCodes.erase(entry.jobName);
  save();
}

bool ProcessGroupJobs::running(const std::string& jobName) {
  const auto it = m_processes.find(jobName);
  if (it == m_processes.end()) return false;
  const Process& process = it->second;
  bool alive = false;
  if (process.ownChild) {
    if (const auto code = platform::pollExit(process.pid)) {
      m_exitCodes[jobName] = *code;
    } else {
      alive = true;
    }
  } else {
    // A job from before a restart is no child of ours, so /proc decides: a zombie, or a pid since
    // taken by a process with another start time, counts as ended.
    const auto stat = procStat(process.pid);
    alive = stat && stat->state != 'Z' && stat->startTicks == process.startTicks;
  }
  if (!alive) {
    m_processes.erase(it);
    save();
  }
  return alive;
}

bool ProcessGroupJobs::end(const std::string& jobName) {
  if (!running(jobName)) return false;
  // The whole group, so that the engine the job script started ends with it.
  return platform::signalProcessGroup(m_processes.at(jobName).pid, SIGTERM);
}

void ProcessGroupJobs::forget(const std::string& jobName) {
  const auto it = m_processes.find(jobName);
  if (it == m_processes.end()) return;
  if (it->second.ownChild) platform::abandonChild(it->second.pid);
  m_processes.erase(it);
  save();
}

std::optional<int> ProcessGroupJobs::exitCode(const std::string& jobName) const {
  const auto it = m_exitCodes.find(jobName);
  if (it == m_exitCodes.end()) return std::nullopt;
  return it->second;
}

std::string ProcessGroupJobs::output(const JobEntry& entry) const {
  return JobOutputInConsoleLog(platform::consoleLog(), JobWindowTitle(entry));
}

std::string JobOutputInConsoleLog(const std::filesystem::path& log, const std::string& title) {
  std::ifstream in(log, std::ios::binary);
  if (!in) return {};
  // The log holds every program's output since it was made: the last few megabytes hold the
  // job that just ended.
  constexpr std::streamoff kTail = 4 << 20;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(size > kTail ? size - kTail : 0);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string named = " " + title + ": ";
  std::size_t header = std::string::npos;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, 5, "==== ") == 0 &&
        text.substr(at, end - at).find(named) != std::string::npos)
      header = end;
    at = end + 1;
  }
  if (header == std::string::npos || header >= text.size()) return {};
  // The programs the job starts write headers of their own into its part; the next job's
  // header ends it.
  std::size_t stop = header;
  while ((stop = text.find("\n==== ", stop + 1)) != std::string::npos) {
    const std::size_t end = std::min(text.find('\n', stop + 1), text.size());
    if (text.substr(stop, end - stop).find(" Quorvalen/JM ") != std::string::npos) break;
  }
  if (stop == std::string::npos) stop = text.size();
  return text.substr(header + 1, stop - header - 1);
}

namespace {

// The start of a line that says the engine's run failed: GROMACS's (grompp's, mdrun's) and
// our scripts' own, pw.x's, and the "ERROR" lines of NWChem, LAMMPS and MOPAC.
bool failureLine(const std::string& line) {
  for (const char* start : {"Fatal error", "Error in user input", "Inconsistency in user input",
                            "Error in routine", "ERROR", "Error :", "Error:", "Error termination"})
    if (line.rfind(start, 0) == 0) return true;
  // NWChem's input parser and GAMESS's end.
  return line.find("There is an error in the input file") != std::string::npos ||
         line.find("TERMINATED -ABNORMALLY-") != std::string::npos;
}

}  // namespace

std::string JobFailure(std::optional<int> exitCode, const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    lines.push_back(first == std::string::npos ? std::string() : line.substr(first));
  }
  bool failed = exitCode && *exitCode != 0;
  // The failure's lines and the warnings that led to it (grompp stops at too many), each with
  // the lines of its paragraph; a long output gives its first few.
  constexpr std::size_t kShown = 30;
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < lines.size() && shown.size() < kShown; ++i) {
    // A MOPAC run's listing, shown by its batch: MOPAC's verdict on the run, in its words.
    if (lines[i].rfind(model::kMopacListingOpening, 0) == 0) {
      const std::string name =
          model::Trim(lines[i].substr(std::strlen(model::kMopacListingOpening)));
      std::vector<std::string> listing;
      for (++i; i < lines.size(); ++i) {
        // The listing's last line may hold the closing when it did not end with a line end.
        const std::size_t closing = lines[i].find(model::kMopacListingClosing);
        if (closing != std::string::npos) {
          listing.push_back(lines[i].substr(0, closing));
          break;
        }
        listing.push_back(lines[i]);
      }
      if (const std::string reason = model::mopacListingFailure(listing); !reason.empty()) {
        failed = true;
        shown.push_back("ERROR: MOPAC gave no result, its listing " + name + " says: " + reason);
      }
      continue;
    }
    const bool failure = failureLine(lines[i]);
    const bool warning = lines[i].rfind("WARNING", 0) == 0;
    if (!failure && !warning) continue;
    failed = failed || failure;
    for (std::size_t j = i; j < lines.size() && !lines[j].empty() && shown.size() < kShown; ++j) {
      shown.push_back(lines[j]);
      i = j;
    }
  }
  if (!failed) return {};
  std::string text = exitCode && *exitCode != 0 ? "exit code " + std::to_string(*exitCode) : "";
  for (const std::string& line : shown) text += (text.empty() ? "" : "\r\n") + line;
  return text.empty() ? "the run failed" : text;
}

void ProcessGroupJobs::load() {
  std::ifstream in(m_stateFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string pidText;
    std::string ticksText;
    std::string name;
    if (!(fields >> pidText >> ticksText >> name)) continue;
    int pid = 0;
    double ticks = 0;
    // A pid of 0 or 1 is no job's: as a group it would reach every process we may signal. The start
    // time outgrows an int, hence the double.
    if (!model::TryStrToInt(pidText, pid) || pid <= 1 || !model::TryStrToFloat(ticksText, ticks))
      continue;
    Process process;
    process.pid = pid;
    process.startTicks = static_cast<unsigned long long>(ticks);
    m_processes[name] = process;
  }
}

void ProcessGroupJobs::save() const {
  if (m_stateFile.empty()) return;
  std::string text;
  for (const auto& [name, process] : m_processes)
    text +=
        std::to_string(process.pid) + " " + std::to_string(process.startTicks) + " " + name + "\n";
  try {
    model::WriteFileReplacing(m_stateFile.string(), text);
  } catch (const model::FileError& e) {
    // Only a restarted job manager needs the file; this one keeps following its children.
    if (m_log) m_log(std::string("ERROR: ") + e.what());
  }
}

}  // namespace jobmanager
