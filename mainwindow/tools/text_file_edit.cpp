#include "mainwindow/tools/text_file_edit.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fileio/atomic_file.h"

namespace mainwindow::tools {

TextFileLines ReadTextFileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": " + std::strerror(errno));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(path + ": " + std::strerror(errno));
  // A NUL byte means a binary file, which the memo would mangle.
  if (bytes.find('\0') != std::string::npos) throw std::runtime_error(path + ": not a text file");
  TextFileLines result;
  bool endSeen = false;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    const bool crlf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    // The first line end sets the style the file is written back with.
    if (!endSeen) {
      result.lineEnd = crlf ? "\r\n" : std::string(1, c);
      endSeen = true;
    }
    if (crlf) ++i;
    result.lines.push_back(line);
    line.clear();
  }
  // A last line without its end still counts.
  if (!line.empty()) result.lines.push_back(line);
  return result;
}

void WriteTextFileLines(const std::string& path, const std::vector<std::string>& lines,
                        const std::string& lineEnd) {
  std::string text;
  for (const std::string& line : lines) text += line + lineEnd;
  fileio::writeFileAtomically(path, text);
}

}  // namespace mainwindow::tools
