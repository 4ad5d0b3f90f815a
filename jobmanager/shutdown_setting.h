// The user's setting that allows the job manager to power the machine off after the last
// job: a line "AllowShutdown=1" in the settings file. Without it the request does nothing.
#pragma once

#include <filesystem>

namespace jobmanager {

// $XDG_CONFIG_HOME/quorvalen/dowmark.conf, ~/.config/quorvalen/dowmark.conf when unset.
std::filesystem::path shutdownSettingFile();
// True only when the file has the line "AllowShutdown=1" (blanks around it allowed).
bool readShutdownSetting(const std::filesystem::path& file);

}  // namespace jobmanager
