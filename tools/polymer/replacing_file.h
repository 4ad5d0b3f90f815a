// An output file that replaces its target only when it has been written completely.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace platform {
class ReplacingFile;
}

namespace polymer {

// The polymer tools' face of platform::ReplacingFile: failures come back as false with why()
// giving the system's reason ("No space left on device"), for the tools' console messages.
// Destroyed without a successful commit, it removes the temporary file and leaves the target as it
// was.
class ReplacingFile {
 public:
  ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // False when no file can be created beside `target` (missing folder, no permission), or
  // `target` is a symbolic link that names no file; why() then says why. Through a link the
  // file it names is the one replaced.
  [[nodiscard]] bool open(const std::string& target);
  const std::string& why() const { return m_why; }
  std::ostream& stream();
  // False when writing or renaming failed; the target is then unchanged and why() says why.
  [[nodiscard]] bool commit();

 private:
  std::unique_ptr<platform::ReplacingFile> m_file;
  std::string m_why;
};

}  // namespace polymer
