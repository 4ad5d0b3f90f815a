#include "platform/shutdown.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace platform {
namespace {

std::mutex shutdownMutex;
bool allowedSetting = false;
// systemctl asks logind, which lets the user of a local session power off without root.
ProcessSpec commandSetting{"systemctl", {"poweroff"}};

}  // namespace

std::filesystem::path shutdownSettingFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  if (config && *config) {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::filesystem::path(home ? home : "") / ".config";
  }
  return folder / "quorvalen" / "dowmark.conf";
}

bool readShutdownSetting(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    const auto last = line.find_last_not_of(" \t\r");
    // Only this exact line turns it on; anything else leaves the machine running.
    if (first != std::string::npos && line.substr(first, last - first + 1) == "AllowShutdown=1")
      return true;
  }
  return false;
}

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
    // Copied under the lock and started outside it, so a slow start blocks no other caller.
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
