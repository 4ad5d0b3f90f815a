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

  // False when no file can be created beside `target` (missing folder, no permission), or
  // `target` is a symbolic link that names no file; why() then says why. Through a link the
  // file it names is the one replaced.
  [[nodiscard]] bool open(const std::string& target);
  const std::string& why() const { return m_why; }
  std::ostream& stream() { return m_stream; }
  // False when writing or renaming failed; the target is then unchanged.
  [[nodiscard]] bool commit();

 private:
  std::string m_target;
  std::string m_temporary;
  std::string m_why;
  std::ofstream m_stream;
  bool m_committed = false;
};

}  // namespace polymer
