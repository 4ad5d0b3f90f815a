// Named single-instance locks between processes of one user (a lock file held with flock).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A lock held while the object lives; the system drops it when the process ends, however it
// ends, so a crashed instance never leaves a stale lock behind.
class InstanceLock {
 public:
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Takes the lock `name` for this process alone; nothing when another process holds it.
  // Throws std::runtime_error when the lock file cannot be made, or when the name is not made
  // of letters, digits, '.', '-' and '_'.
  static std::optional<InstanceLock> tryExclusive(std::string_view name);

  // Takes the lock `name` together with any other holders; `othersHoldIt` tells whether another
  // process held it already (so this is not the first instance). Throws as tryExclusive.
  static InstanceLock shared(std::string_view name, bool& othersHoldIt);

  // The folder of the lock files: $XDG_RUNTIME_DIR/quorvalen, else /tmp/quorvalen-<uid>
  // (made with access for the user only). `setFolder` changes it (for tests). Where that name
  // is taken by another user's folder or by a link, the locks are taken in
  // $HOME/.cache/quorvalen-locks instead.
  static std::filesystem::path folder();
  static void setFolder(const std::filesystem::path& folder);

 private:
  explicit InstanceLock(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

}  // namespace platform
