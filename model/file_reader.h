// TFileReader: the buffered line reader every output parser uses.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/read_input.h"

namespace model {

// Opens `path` for reading ("rb") when it names a regular file (a link is followed). A FIFO, a
// device such as /dev/zero or a folder is refused with a FileError without waiting on it, as
// is a file that cannot be opened; the caller closes the result.
std::FILE* openRegularFile(const std::string& path);

// Reads a text file line by line; CR LF, LF and a lone CR each end a line. Bytes are passed
// through unchanged (no encoding conversion).
class TFileReader {
 public:
  // Opens the file read-only (openRegularFile); throws FileError when it cannot be opened.
  explicit TFileReader(const std::string& fileName);
  // The file of a ReadInput, or its text in memory, which is read line for line alike and
  // opens nothing.
  explicit TFileReader(const ReadInput& input);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // The next line without its end; false (and an empty line) at the end of the file. A last
  // line without a line end is still returned; a file ending in a line end has no empty
  // line after it. A line longer than 64 MiB throws FileError.
  bool line_input(std::string& line);
  // The same line as a view, valid until the next read: into the block read ahead where the
  // whole line lies in it, else into a copy the reader keeps. A large file's lines are not
  // copied one by one.
  bool line_view(std::string_view& line);
  // True at the end of the file with nothing buffered.
  bool FileEof();
  // Back to line 1, dropping the read-ahead.
  void FileReset();
  // Reads up to count raw bytes from the current place; returns how many were read.
  std::size_t FileBlockRead(void* buffer, std::size_t count);
  // Rewinds and returns all lines.
  std::vector<std::string> GetStringList();

  const std::string& fileName() const { return m_fileName; }
  // Lines returned by line_input since the last rewind (for error messages).
  int lineNumber() const { return m_lineNumber; }

 private:
  bool fill();

  std::string m_fileName;
  std::FILE* m_file = nullptr;  // null for text in memory, which m_buffer then holds whole
  std::vector<char> m_buffer;
  std::size_t m_pos = 0;
  std::size_t m_len = 0;
  int m_lineNumber = 0;
  // A line line_view could not show in the block (one that runs past its end).
  std::string m_line;
};

}  // namespace model
