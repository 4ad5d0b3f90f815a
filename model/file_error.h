// FileError: an I/O failure on a named file, carrying the path and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace model {

class FileError : public std::runtime_error {
 public:
  // The message reads "<path>: <what was tried>: <reason>".
  FileError(const std::string& path, const std::string& action, const std::string& reason)
      : std::runtime_error(path + ": " + action + ": " + reason), m_path(path) {}
  // The same with the reason taken from errno.
  static FileError fromErrno(const std::string& path, const std::string& action);

  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace model
