#include "platform/save_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::string saveTarget(const std::string& path, std::string& why) {
  // The kernel's own limit on links followed in one name.
  constexpr int kMaxLinks = 40;
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      // A new file is made where the name says; a link that names nothing is refused, as its
      // target would be made in a place the user did not name.
      if (links == 0 || errno != ENOENT) return current;
      why = "the link names " + current + ", which does not exist";
      return "";
    }
    if (!S_ISLNK(info.st_mode)) return current;
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) return current;
    const std::string target(buffer.data(), static_cast<std::size_t>(n));
    if (target.empty()) {
      why = "the link names no file";
      return "";
    }
    const std::size_t slash = current.rfind('/');
    current = target.front() == '/' || slash == std::string::npos
                  ? target
                  : current.substr(0, slash + 1) + target;
  }
  why = "too many levels of symbolic links";
  return "";
}

}  // namespace platform
