// Where a save through a symbolic link writes.
#pragma once

#include <string>

namespace platform {

// The file a save to `path` replaces: `path` itself, or, where it is a symbolic link, the file
// the link names (links to links followed, a relative link read from its own folder), so that
// the save writes beside that file and renames over it and the link stays, as an editor's
// save does. Empty when a link names no file (a dangling link) or the links go round;
// `why` then says so.
std::string saveTarget(const std::string& path, std::string& why);

}  // namespace platform
