// Reads a text file line by line with LF or CR LF line ends, counting lines for messages.
#pragma once

#include <fstream>
#include <string>

namespace polymer {

// Not model::TFileReader: here a lone CR ends no line, and failures are results, not throws.
class LineReader {
 public:
  // False when the path cannot be opened for reading or names a folder.
  [[nodiscard]] bool open(const std::string& path);
  // The next line without its line end; false at the end of the file.
  [[nodiscard]] bool next(std::string& line);
  // 1-based number of the line last returned.
  int lineNumber() const { return m_lineNumber; }
  // True when reading stopped on an I/O error rather than at the end of the file.
  bool failed() const { return m_stream.bad(); }

 private:
  std::ifstream m_stream;
  int m_lineNumber = 0;
};

}  // namespace polymer
