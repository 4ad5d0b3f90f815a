#include "jobmanager/job_list_view.h"

#include <algorithm>

#include "model/text_routines.h"

namespace jobmanager {
namespace {

std::string shortened(const std::string& text, int width) {
  if (static_cast<int>(text.size()) <= width) return text;
  // The end of a path names the file, so its start is what gives way.
  return ".." + text.substr(text.size() - static_cast<std::size_t>(width - 2));
}

}  // namespace

int JobFileColumnWidth(int listWidth) {
  return std::max(10, 105 * listWidth / 657 - 67);
}

std::vector<std::string> JobListRows(const JobList& list, int listWidth) {
  const int width = JobFileColumnWidth(listWidth);
  std::vector<std::string> rows;
  rows.reserve(JobList::kKept);
  for (int r = 0; r < JobList::kKept; ++r) {
    // Row 1 shows the newest entry.
    std::string row = model::AlignRight(std::to_string(r + 1), 3);
    const int n = list.count() - r;
    if (n >= 1) {
      const JobEntry& e = list.entry(n);
      if (!e.readable()) {
        // An unreadable line has the other columns' room as well.
        row += " (unreadable) " + shortened(e.unreadable, width + 62);
      } else {
        // "error" is the one word longer than the column: it is shown whole.
        const std::string word = StatusWord(e.status);
        row += " " + model::AlignLeft(word, std::max(4, static_cast<int>(word.size()))) + " " +
               std::to_string(e.priority) + " " + model::AlignRight(std::to_string(e.cores), 2) +
               " " + e.jobName + " " + e.start + " " + e.end + " " + shortened(e.jobFile, width);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string RunCoresText(const JobList& list) {
  return "RunCores " + std::to_string(list.runningCores());
}

std::string RunJobsText(const JobList& list) {
  return "RunJobs " + std::to_string(list.runningJobs());
}

}  // namespace jobmanager
