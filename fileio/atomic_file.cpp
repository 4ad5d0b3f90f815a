#include "fileio/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/file_error.h"

namespace fileio {

namespace {

// Removes the temporary file unless the rename took it.
struct TempFile {
  std::string name;
  int fd = -1;
  bool kept = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!kept && !name.empty()) ::unlink(name.c_str());
  }
};

}  // namespace

void writeFileAtomically(const std::string& path, const std::string& content, int mode) {
  TempFile temp;
  // The temporary file sits beside the target, so the rename stays on one file system and is
  // atomic.
  std::vector<char> pattern(path.begin(), path.end());
  const char suffix[] = ".tmpXXXXXX";
  // sizeof takes the closing NUL along, which mkstemp needs.
  pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);
  temp.fd = ::mkstemp(pattern.data());
  if (temp.fd < 0) throw model::FileError::fromErrno(path, "cannot create a temporary file");
  temp.name = pattern.data();
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(temp.fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw model::FileError::fromErrno(path, "cannot write");
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // A rename before the data reach the disk could leave an empty file after a power cut.
  if (::fsync(temp.fd) != 0) throw model::FileError::fromErrno(path, "cannot write");
  // mkstemp creates the file for the owner only; the new file keeps the rights of the one it
  // replaces, and a new one gets those of an ordinary file.
  struct stat old {};
  const mode_t rights = mode >= 0                               ? mode_t(mode)
                        : ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777)
                                                          : 0644;
  if (::fchmod(temp.fd, rights) != 0) throw model::FileError::fromErrno(path, "cannot write");
  ::close(temp.fd);
  temp.fd = -1;
  if (std::rename(temp.name.c_str(), path.c_str()) != 0)
    throw model::FileError::fromErrno(path, "cannot replace");
  temp.kept = true;
}

}  // namespace fileio
