// Where the user's working settings file (element table, program paths, recent files) lives.
#pragma once

#include <string>
#include <vector>

namespace model {

// The user's folder of this program's settings: $XDG_CONFIG_HOME/quorvalen when that names an
// absolute folder, else $HOME/.config/quorvalen; empty when neither is set. Not made here.
std::string userConfigFolder();
// The user's folder of this program's own files (job queues, server profiles, host keys,
// libraries, job staging folders): $XDG_DATA_HOME/quorvalen when that names an absolute
// folder, else $HOME/.local/share/quorvalen; empty when neither is set. Not made here.
std::string userDataFolder();
// Where a running instance makes its scratch folder: $XDG_RUNTIME_DIR/quorvalen (a folder that
// lives as long as the user's session) when XDG_RUNTIME_DIR is usable
// (platform::usableRuntimeFolder()), else the cache folder
// $XDG_CACHE_HOME/quorvalen or $HOME/.cache/quorvalen; empty when none is set. Not made here.
std::string userScratchRoot();
// Every folder a scratch folder may go to, best first: userScratchRoot() and then the cache
// folder, should the first not be made (another user's folder of that name, a full disk).
std::vector<std::string> userScratchRoots();
// The folder of the user's own files with a trailing "/": job queues, server profiles, host
// keys, libraries, saved defaults and job staging folders. The program folder until start-up
// points it into userDataFolder(), as the program folder may be read-only and serves every
// user.
extern std::string UserPath;
// UserPath + name; AppPath + name while UserPath is unset. Every file the user's work writes
// beside the program goes through here.
std::string UserFile(const std::string& name);
// UserFile(""): the user's folder with its trailing "/".
std::string UserFolder();

// userConfigFolder() + "/atoms1.xjx", or empty with it.
std::string userSettingsFile();

// The working settings file every window reads and writes: the one given to
// setWorkingSettingsFile, else AppPath + "atoms1.xjx". The main program points it into the
// user's folder at start, as the program folder may be read-only and is shared by all users.
std::string workingSettingsFile();
void setWorkingSettingsFile(const std::string& path);

}  // namespace model
