// An output file that replaces its target only when it has been written completely.
#pragma once

#include <fstream>
#include <string>

namespace polymer {

// Writes into a temporary file beside the target; commit() renames it over the target.
// Destroyed without a successful commit, it removes the temporary file and leaves the
// target as it was.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // False when no file can be created beside `target` (missing folder, no permission).
  [[nodiscard]] bool open(const std::string& target);
  std::ostream& stream() { return m_stream; }
  // False when writing or renaming failed; the target is then unchanged.
  [[nodiscard]] bool commit();

 private:
  std::string m_target;
  std::string m_temporary;
  std::ofstream m_stream;
  bool m_committed = false;
};

}  // namespace polymer
