// Powering the machine off when the user asked for it (the job manager's auto shutdown and
// the shutdown step of a batch file).
#pragma once

#include <filesystem>
#include <string>

#include "platform/process.h"

namespace platform {

enum class ShutdownResult {
  Disabled,   // the setting does not allow it: nothing was done
  Requested,  // the power-off command was started
  Failed,     // it could not be started; see the message
};

// Allows requestShutdown to act. Off unless the user's settings turn it on; tests never do
// with the real command.
void setShutdownAllowed(bool allowed);
bool shutdownAllowed();

// The command that powers the machine off; by default "systemctl poweroff".
void setShutdownCommand(const ProcessSpec& command);

// The user's setting: a line "AllowShutdown=1" (blanks around it allowed) in
// $XDG_CONFIG_HOME/quorvalen/dowmark.conf (~/.config when unset). Without it, or without the
// file, the machine is never powered off.
std::filesystem::path shutdownSettingFile();
bool readShutdownSetting(const std::filesystem::path& file);

// Starts the power-off command when allowed. `message` receives the reason of a failure.
ShutdownResult requestShutdown(std::string* message = nullptr);

}  // namespace platform
