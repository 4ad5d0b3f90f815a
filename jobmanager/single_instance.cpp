#include "jobmanager/single_instance.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace jobmanager {
namespace {

constexpr const char* kLockName = "dowmarkMutex";

std::filesystem::path requestFile() {
  return platform::InstanceLock::folder() / "dowmark.activate";
}

}  // namespace

std::optional<SingleInstance> SingleInstance::acquire() {
  auto lock = platform::InstanceLock::tryExclusive(kLockName);
  if (!lock) {
    // The lock folder is the user's own (made with access for the user only).
    const int fd = ::open(requestFile().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The file is the whole request: the running instance finds it and comes to the front.
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  SingleInstance instance(std::move(*lock));
  // A request left from before this instance is not for it.
  std::error_code ec;
  std::filesystem::remove(requestFile(), ec);
  return instance;
}

bool SingleInstance::takeActivationRequest() {
  std::error_code ec;
  return std::filesystem::remove(requestFile(), ec);
}

}  // namespace jobmanager
