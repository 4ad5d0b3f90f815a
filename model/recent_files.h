// The recent-file list: fifteen paths, newest first.
#pragma once

#include <string>

#include "model/fixed_array.h"

namespace model {

inline constexpr int kRecentFileCount = 15;
// Entries 1 .. 15, newest first; empty entries are unused.
extern FixedArray<std::string, 0, kRecentFileCount> RecentFiles;

// Puts the path at the top; an earlier entry of the same path moves up instead of staying
// twice, and the oldest entry falls off the end. A path holding a line end is not added.
void AddRecentFile(const std::string& path);
void ClearRecentFiles();
// The menu caption prefix of entry i: "&1 " .. "&9 ", "1&0 ", then "11 " .. "15 ".
std::string RecentFileCaptionPrefix(int i);

}  // namespace model
