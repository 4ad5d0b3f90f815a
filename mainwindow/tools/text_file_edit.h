// The direct editor's file side: a structure file as lines, and written back in its own
// line ends.
#pragma once

#include <string>
#include <vector>

namespace mainwindow::tools {

struct TextFileLines {
  std::vector<std::string> lines;
  std::string lineEnd = "\r\n";  // the file's first line end; CR LF for a file without one
};

// The lines of the file (ending at CR LF, LF or CR). Throws std::runtime_error naming the
// file when it cannot be read or is not text (it holds a NUL byte).
TextFileLines ReadTextFileLines(const std::string& path);
// Replaces the file atomically with the lines, each followed by `lineEnd`. Throws
// model::FileError naming the file; the file is then as it was.
void WriteTextFileLines(const std::string& path, const std::vector<std::string>& lines,
                        const std::string& lineEnd);

}  // namespace mainwindow::tools
