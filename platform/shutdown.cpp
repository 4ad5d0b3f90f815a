#include "platform/shutdown.h"

#include <mutex>

namespace platform {
namespace {

std::mutex shutdownMutex;
bool allowedSetting = false;
ProcessSpec commandSetting{"systemctl", {"poweroff"}};

}  // namespace

void setShutdownAllowed(bool allowed) {
  std::lock_guard lock(shutdownMutex);
  allowedSetting = allowed;
}

bool shutdownAllowed() {
  std::lock_guard lock(shutdownMutex);
  return allowedSetting;
}

void setShutdownCommand(const ProcessSpec& command) {
  std::lock_guard lock(shutdownMutex);
  commandSetting = command;
}

ShutdownResult requestShutdown(std::string* message) {
  ProcessSpec command;
  {
    std::lock_guard lock(shutdownMutex);
    if (!allowedSetting) return ShutdownResult::Disabled;
    command = commandSetting;
  }
  try {
    startDetached(command);
  } catch (const StartError& e) {
    if (message) *message = e.what();
    return ShutdownResult::Failed;
  }
  return ShutdownResult::Requested;
}

}  // namespace platform
