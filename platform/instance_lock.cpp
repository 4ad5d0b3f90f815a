#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "platform/runtime_folder.h"
#include "platform/temp_file.h"

namespace platform {
namespace {

std::mutex folderMutex;
std::filesystem::path folderSetting;

// Makes the folder (for the user alone) unless it exists; whether it is then a folder of this
// user, not a link. Throws when it cannot be made for another reason than its being there.
bool ownFolder(const std::filesystem::path& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error(dir.string() + ": " + std::strerror(errno));
  struct stat info {};
  return lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

int openLockFile(std::string_view name) {
  // The name becomes a file name in the lock folder, so it holds no "/" and opens with no dot.
  if (name.empty() ||
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                             "0123456789._-") != std::string_view::npos ||
      name.front() == '.')
    throw std::runtime_error("invalid lock name \"" + std::string(name) + "\"");
  auto dir = InstanceLock::folder();
  if (!ownFolder(dir)) {
    // Another user's folder or link of that name (in a shared /tmp) must not decide about our
    // instances, nor stop them: the locks go to a folder in the user's own home instead, which
    // every instance of this user finds under the same name and nobody else can make.
    const char* home = std::getenv("HOME");
    const std::filesystem::path shared = dir;
    dir = home && home[0] == '/' ? std::filesystem::path(home) / ".cache" / "quorvalen-locks"
                                 : std::filesystem::path();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::create_directories(dir.parent_path(), ignored);
    if (dir.empty() || !ownFolder(dir))
      throw std::runtime_error(shared.string() + ": not a folder of this user" +
                               (dir.empty() ? "" : ", nor is " + dir.string()));
  }
  const auto file = dir / (std::string(name) + ".lock");
  // O_NOFOLLOW: a link put in the lock's place is not followed.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw std::runtime_error(file.string() + ": " + std::strerror(errno));
  return fd;
}

bool lock(int fd, int operation) {
  // flock's lock goes with the open file and ends with the process, a crash included, so a lock
  // file left behind never blocks a start.
  while (flock(fd, operation) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) throw std::runtime_error(std::string("flock: ") + std::strerror(errno));
  }
  return true;
}

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : m_fd(other.m_fd) {
  other.m_fd = -1;
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) close(m_fd);
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (m_fd >= 0) close(m_fd);
}

std::optional<InstanceLock> InstanceLock::tryExclusive(std::string_view name) {
  InstanceLock held(openLockFile(name));
  if (!lock(held.m_fd, LOCK_EX | LOCK_NB)) return std::nullopt;
  return held;
}

InstanceLock InstanceLock::shared(std::string_view name, bool& othersHoldIt) {
  InstanceLock held(openLockFile(name));
  // Whoever gets it alone is the first; it then shares it like every later instance.
  othersHoldIt = !lock(held.m_fd, LOCK_EX | LOCK_NB);
  lock(held.m_fd, LOCK_SH);
  return held;
}

std::filesystem::path InstanceLock::folder() {
  {
    std::lock_guard guard(folderMutex);
    if (!folderSetting.empty()) return folderSetting;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The per-user runtime folder first, when it is one; the temporary folder's fallback carries
  // the uid, and openLockFile checks that it is ours.
  if (usableRuntimeFolder()) return std::filesystem::path(runtime) / "quorvalen";
  return tempFolder() / ("quorvalen-" + std::to_string(geteuid()));
}

void InstanceLock::setFolder(const std::filesystem::path& dir) {
  std::lock_guard guard(folderMutex);
  folderSetting = dir;
}

}  // namespace platform
