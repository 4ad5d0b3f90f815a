// The batch queue's job files: their names, the lines that chain engine batch files, the
// shutdown step and the start time of a timed run.
#pragma once

#include <string>

namespace mainwindow::tools {

// "quorva_batjob" + n + ".bat", n = 1 .. 5, in the program folder.
std::string JobFileName(int n);
// `call "folder\file"` and CR LF: the batch interpreter reads the backslash as a separator.
// Throws platform::UnsafeBatchNameError, naming the name, for a folder or file the line cannot
// hold (platform::batchName).
std::string CallLine(const std::string& folder, const std::string& batchFile);
// The shutdown step's batch file in the program folder and its one line. The line asks for a
// power-off only; qvbatch carries it out through the platform's request, never forced and
// only when the user's settings allow it.
inline constexpr const char* kShutdownBatchName = "shutdown_xj.bat";
inline constexpr const char* kShutdownLine = "shutdown.exe -s";
// The Run at field made "hh:nn": "h:m" (at most four minute characters) or "hhmm"; an hour
// of 24 or more loses 24 once, and each part is shown with two digits and cut to two.
// Throws model::ConvertError when a part is no integer.
std::string StartTimeText(const std::string& field);
// The list item as the name label shows it: longer than 60 characters, ".." and its last 61.
std::string ShortItemName(const std::string& item);
// Only blanks and line ends.
bool IsBlankJobText(const std::string& text);

}  // namespace mainwindow::tools
