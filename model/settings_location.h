// Where the user's working settings file (element table, program paths, recent files) lives.
#pragma once

#include <string>

namespace model {

// The user's folder of this program's settings: $XDG_CONFIG_HOME/quorvalen when that names an
// absolute folder, else $HOME/.config/quorvalen; empty when neither is set. Not made here.
std::string userConfigFolder();
// userConfigFolder() + "/atoms1.xjx", or empty with it.
std::string userSettingsFile();

// The working settings file every window reads and writes: the one given to
// setWorkingSettingsFile, else AppPath + "atoms1.xjx". The main program points it into the
// user's folder at start, as the program folder may be read-only and is shared by all users.
std::string workingSettingsFile();
void setWorkingSettingsFile(const std::string& path);

}  // namespace model
