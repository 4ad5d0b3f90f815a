#include "jobmanager/job_list.h"

#include <algorithm>

#include "jobmanager/job_time.h"

namespace jobmanager {

std::string StatusWord(int status) {
  switch (status) {
    case kWaiting:
      return "wait";
    case kRunning:
      return "run";
    case kEnded:
      return "end";
    default:
      return "?";
  }
}

bool JobList::AddJob(int priority, int cores, const std::string& userText,
                     const std::string& jobFile, const std::string& nameBase,
                     const std::string& start, int* added) {
  for (int n = 1; n <= kNamesPerMinute; ++n) {
    // Two digits, 01 to 99, so the names of one minute sort in the order they were given.
    const std::string name = nameBase + (n < 10 ? "0" : "") + std::to_string(n);
    const bool taken = std::any_of(m_entries.begin(), m_entries.end(),
                                   [&](const JobEntry& e) { return e.jobName == name; });
    if (taken) continue;
    JobEntry entry;
    entry.status = kWaiting;
    entry.priority = priority;
    entry.cores = cores;
    entry.userText = userText;
    entry.start = start;
    entry.end = kNoEndTime;
    entry.jobName = name;
    entry.jobFile = jobFile;
    m_entries.push_back(std::move(entry));
    if (added) *added = count();
    return true;
  }
  return false;
}

void JobList::append(JobEntry entry) {
  m_entries.push_back(std::move(entry));
  if (count() > kCapacity) m_entries.erase(m_entries.begin());
}

void JobList::CompactJobList(int& changes) {
  if (count() <= kKept) return;
  m_entries.erase(m_entries.begin(), m_entries.end() - kKept);
  ++changes;
}

void JobList::DeleteJob(int n) {
  if (n < 1 || n > count()) return;
  m_entries.erase(m_entries.begin() + (n - 1));
}

int JobList::CountUnfinishedJobs() const {
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                        [](const JobEntry& e) { return e.status != kEnded; }));
}

int JobList::runningJobs() const {
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                        [](const JobEntry& e) { return e.status == kRunning; }));
}

int JobList::runningCores() const {
  int used = 0;
  for (const auto& e : m_entries)
    if (e.status == kRunning) used += e.cores;
  return used;
}

int PickNextJob(const JobList& list, const std::string& now) {
  const int used = list.runningCores();
  // A lower number runs first, and only priorities below 10 run at all.
  int best = 10;
  int result = 0;
  for (int n = 1; n <= list.count(); ++n) {
    const JobEntry& e = list.entry(n);
    if (e.status != kWaiting) continue;
    if (e.priority < best) {
      best = e.priority;
      result = n;
      // The best entry so far blocks the rest even when it may not start itself.
      if (list.maxCores() - used < e.cores) result = 0;
      // A start time in the future holds the job back; both texts are JobTimeText, which compares
      // as time.
      if (e.start > now) result = 0;
      if (!e.onDisk()) result = 0;
    }
  }
  return result;
}

}  // namespace jobmanager
