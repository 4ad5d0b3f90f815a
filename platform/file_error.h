// FileError: an I/O failure on a named file, carrying the path and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class FileError : public std::runtime_error {
 public:
  // The message reads "<path>: <what was tried>: <reason>".
  FileError(const std::string& path, const std::string& action, const std::string& reason)
      : std::runtime_error(path + ": " + action + ": " + reason), m_path(path), m_reason(reason) {}
  // The same with the reason taken from errno.
  static FileError fromErrno(const std::string& path, const std::string& action);

  const std::string& path() const { return m_path; }
  // The system's reason alone ("No space left on device").
  const std::string& reason() const { return m_reason; }

 private:
  std::string m_path;
  std::string m_reason;
};

}  // namespace platform
