// Intake of the queue files "dowmark_" + n + ".que" that the main program drops into the
// program folder, one job each.
#pragma once

#include <filesystem>
#include <optional>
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

  // Takes every queue file in (n = 1 to 99) and raises `changes` once per file. A job is named
  // by the minute of its file's last write. A file taken in is not deleted but renamed to a
  // name of the intake's ("dowmark_" + n + ".que." + job name + ".taken"), which frees its
  // number for the next submission and is kept as the entry's source until ListSaved: the job
  // is never in neither place. Such files found without an entry holding them (left by a job
  // manager that ended before its list was saved, or by a list read anew) are taken in again,
  // unless the list holds their job already, which means the list was saved and only the
  // deletion was missed: then they are deleted, so a job taken in twice runs once.
  // Files that are not this user's own are left alone; a file whose job finds no free name (or
  // no room in the list) stays for a later tick, and so does one that is not whole yet (empty,
  // or its line ending neither with a line end nor with the job file's closing quote) or one
  // that cannot be renamed. An unreadable line becomes an unreadable entry; a job file that may
  // not run makes the entry ended at once. Each problem is logged once.
  void TakeInQueueFiles(JobList& list, int& changes);

  // The list has been written to disk: the sources of its entries are deleted (the folder is
  // flushed first, so the new list is on disk before they go) and the entries may start.
  void ListSaved(JobList& list);
  // The entry leaves the list by the user's deed: its source goes with it.
  void Forget(const JobEntry& entry);

 private:
  void reportOnce(const std::filesystem::path& file, const std::string& text);
  void takeBackSources(JobList& list, int& changes);
  // The file's write time when the list has room for its job; nothing (told once) when not.
  std::optional<platform::FileTime> roomFor(const JobList& list, const std::filesystem::path& file);
  // Takes the line of `from` (queue file n, or a source of the intake's) into the list; false
  // when it must wait.
  bool takeIn(JobList& list, const std::filesystem::path& from, int n, const std::string& line,
              platform::FileTime written);

  std::filesystem::path m_programFolder;
  Clock m_clock;
  LogSink m_log;
  LogSink m_tell;
  std::set<std::string> m_reported;
};

}  // namespace jobmanager
