#include "tools/polymer/line_reader.h"

#include <filesystem>

namespace polymer {

bool LineReader::open(const std::string& path) {
  std::error_code error;
  // A folder opens as a stream on Linux and then reads as an empty file.
  if (std::filesystem::is_directory(path, error)) return false;
  m_stream.open(path, std::ios::binary);
  m_lineNumber = 0;
  return static_cast<bool>(m_stream);
}

bool LineReader::next(std::string& line) {
  if (!std::getline(m_stream, line)) return false;
  // Files written on Windows keep a CR before each LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++m_lineNumber;
  return true;
}

}  // namespace polymer
