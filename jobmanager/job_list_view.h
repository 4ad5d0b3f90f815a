// The text of the job list's rows, newest entry on top.
#pragma once

#include <string>
#include <vector>

#include "jobmanager/job_list.h"

namespace jobmanager {

// Characters of the job file column for a list box of this width in pixels (38 at 657).
int JobFileColumnWidth(int listWidth);

// JobList::kKept rows: row r shows entry count - r, rows past the last entry only their
// number. A job file longer than the column is shown as ".." and its last characters.
std::vector<std::string> JobListRows(const JobList& list, int listWidth);

// "RunCores " + cores of the running entries, "RunJobs " + their number.
std::string RunCoresText(const JobList& list);
std::string RunJobsText(const JobList& list);

}  // namespace jobmanager
