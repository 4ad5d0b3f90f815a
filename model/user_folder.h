// The running program's user folder and working settings file: set once at start by the main
// window, read by the windows, which hand them to the headless code that writes there.
#pragma once

#include <string>

namespace model {

// UserPath + name; AppPath + name while UserPath is unset. Every file the user's work writes
// beside the program goes through here.
std::string UserFile(const std::string& name);
// UserFile(""): the user's folder with its trailing "/".
std::string UserFolder();

// The working settings file every window reads and writes: the one given to
// setWorkingSettingsFile, else AppPath + "atoms1.xjx". The main program points it into the
// user's folder at start, as the program folder may be read-only and is shared by all users.
std::string workingSettingsFile();
void setWorkingSettingsFile(const std::string& path);

}  // namespace model
