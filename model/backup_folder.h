// The name a result folder is kept under when a new run takes its place.
#pragma once

#include <string>

namespace model {

// The number to append to folder's name for a backup copy: "" when the folder does not exist,
// else the smallest i >= 1 for which no folder folder + i exists.
std::string backupFolderSuffix(const std::string& folder);

}  // namespace model
