// The job list file "dowmark_joblist.txt": line 1 the maximum cores, then one entry a line.
#pragma once

#include <filesystem>
#include <string>

#include "jobmanager/job_list.h"

namespace jobmanager {

inline constexpr const char* kJobListFileName = "dowmark_joblist.txt";

// Takes the next field off the line: after trimming the left end, a field that opens with a
// double quote runs to the next one (the line keeps what follows the closing quote; without
// one the field is empty and the line keeps what follows the opening quote); any other
// field is cut as by CutTokenBlank.
void CutTokenQuoted(std::string& text, std::string& token);

// Takes the next field off the line as by CutTokenBlank; false when it is no integer.
[[nodiscard]] bool CutInteger(std::string& text, int& value);

// One entry's line: status, priority, cores, "user text", start, end, job name, "job file",
// separated by single blanks (an unreadable entry's line as it was read).
std::string JobListLine(const JobEntry& entry);
// The entry of a line. A line whose numbers are no integers, whose status is not 0 to 2,
// whose texts are missing or whose quoted texts would not read back gives an unreadable
// entry holding the line.
JobEntry ReadJobListLine(const std::string& line);

// Reads the file into the list (its entries replace the list's) and sets the maximum cores;
// then compacts. False when the file does not exist: the maximum cores then become
// `processorCount` and the list stays as it was. Blank lines are skipped; each unreadable
// line is kept as an unreadable entry and logged. Throws model::FileError when the file
// exists but cannot be read.
[[nodiscard]] bool LoadJobList(const std::filesystem::path& file, JobList& list, int processorCount,
                               const LogSink& log);
// Writes the whole list with CR LF line ends, through a temporary file renamed over the
// old one, so a crash leaves either list whole. Throws model::FileError on failure.
void SaveJobList(const std::filesystem::path& file, const JobList& list);

}  // namespace jobmanager
