// Intake of the queue files "dowmark_" + n + ".que" that the main program drops into the
// program folder, one job each.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "jobmanager/job_list.h"
#include "jobmanager/job_time.h"

namespace jobmanager {

inline constexpr int kQueueFileCount = 99;

std::filesystem::path QueueFilePath(const std::filesystem::path& programFolder, int n);

// A queue file's line: priority, cores, "user text", "job file".
struct QueueLine {
  bool readable = false;
  int priority = 0;
  int cores = 0;
  std::string userText;
  std::string jobFile;
};
QueueLine ReadQueueLine(const std::string& line);

class QueueIntake {
 public:
  // `tell` gets what the user is shown (the job manager's window puts it in a box): a job file
  // that may not run.
  QueueIntake(std::filesystem::path programFolder, Clock clock, LogSink log, LogSink tell);

  // Takes every queue file in (n = 1 to 99), deleting each one read, and raises `changes`
  // once per file. A job is named by the minute of its file's last write. Files that are not
  // this user's own are left alone; a file whose job finds no free name (or no room in the
  // list) stays for a later tick, and so does one that is not whole yet (empty, or its line
  // ending neither with a line end nor with the job file's closing quote). An unreadable line
  // becomes an unreadable entry; a job file that may not run makes the entry ended at once. Each
  // problem is logged once.
  void TakeInQueueFiles(JobList& list, int& changes);

 private:
  void reportOnce(const std::filesystem::path& file, const std::string& text);

  std::filesystem::path m_programFolder;
  Clock m_clock;
  LogSink m_log;
  LogSink m_tell;
  std::set<std::string> m_reported;
  // Files taken in that could not be deleted, by path and write time: not taken twice.
  std::set<std::string> m_undeleted;
};

}  // namespace jobmanager
