// The job list in memory: entries numbered 1 to count in order of arrival.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace jobmanager {

// Receives the lines of the job manager's log.
using LogSink = std::function<void(const std::string&)>;

enum JobStatus : int { kWaiting = 0, kRunning = 1, kEnded = 2 };

struct JobEntry {
  int status = kWaiting;
  int priority = 0;  // 0 to 9 start, the lower first; 10 and above never start
  int cores = 1;
  std::string userText;
  std::string start;  // "yyyy/mm/dd_hh:nn"
  std::string end;    // the same, kNoEndTime while not ended
  std::string jobName;
  std::string jobFile;
  // A line of the list file or of a queue file that could not be taken apart, kept as it
  // was so that nothing is lost; such an entry counts as ended and never starts.
  std::string unreadable;
  // The queue file the entry was taken in from, kept (under a name of the intake's) until a job
  // list holding the entry is on disk; not part of the list file. Such an entry does not start:
  // until then a crash would bring it in again from that file and run it twice.
  std::string source;

  bool readable() const { return unreadable.empty(); }
  bool onDisk() const { return source.empty(); }
};

// The status word of the list: "wait", "run" or "end".
std::string StatusWord(int status);

class JobList {
 public:
  static constexpr int kCapacity = 250;  // entries held at most
  static constexpr int kKept = 200;      // entries left by compaction (and rows shown)
  static constexpr int kNamesPerMinute = 99;

  int count() const { return static_cast<int>(m_entries.size()); }
  // Entry n, 1 <= n <= count.
  JobEntry& entry(int n) { return m_entries.at(static_cast<std::size_t>(n - 1)); }
  const JobEntry& entry(int n) const { return m_entries.at(static_cast<std::size_t>(n - 1)); }
  const std::vector<JobEntry>& entries() const { return m_entries; }

  // The cores that running jobs may occupy together.
  int maxCores() const { return m_maxCores; }
  void setMaxCores(int cores) { m_maxCores = cores; }

  // Appends a waiting entry named nameBase + the first of "01" to "99" that no entry has.
  // False (nothing added) when all 99 are taken. Returns the entry's number through `added`.
  [[nodiscard]] bool AddJob(int priority, int cores, const std::string& userText,
                            const std::string& jobFile, const std::string& nameBase,
                            const std::string& start, int* added = nullptr);
  // Appends an entry as it is; past kCapacity the oldest entry is dropped.
  void append(JobEntry entry);
  // Keeps the newest kKept entries when there are more; raises `changes` when it cut.
  void CompactJobList(int& changes);
  // Removes entry n (1 to count; any other n does nothing), whatever its status.
  void DeleteJob(int n);
  void clear() { m_entries.clear(); }

  int CountUnfinishedJobs() const;
  int runningJobs() const;
  int runningCores() const;

 private:
  std::vector<JobEntry> m_entries;
  int m_maxCores = 1;
};

// The entry to start now, 0 when none: the first waiting entry with the lowest priority
// number below 10, and only when its cores fit beside the running jobs' and its start is not
// after `now`. An entry that may not start yet (this too when its list is not on disk yet)
// blocks every entry of equal or higher number.
int PickNextJob(const JobList& list, const std::string& now);

}  // namespace jobmanager
