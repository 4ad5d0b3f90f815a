// The running program's recent-file list, which File > Open fills, the File menu shows and
// the settings file keeps.
#pragma once

#include <string>

#include "model/fixed_array.h"
#include "model/recent_files.h"

namespace model {

// Entries 1 .. 15, newest first; empty entries are unused.
extern FixedArray<std::string, 0, kRecentFileCount> RecentFiles;

// Puts the path at the top; an earlier entry of the same path moves up instead of staying
// twice, and the oldest entry falls off the end. A path holding a line end is not added.
void AddRecentFile(const std::string& path);
void ClearRecentFiles();

}  // namespace model
