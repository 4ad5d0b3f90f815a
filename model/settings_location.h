// Where the user's settings and own files live by the base directory rules: the folders a start
// points the user folder and the working settings file into (model/user_folder.h).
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
// userConfigFolder() + "/atoms1.xjx", or empty with it.
std::string userSettingsFile();

}  // namespace model
