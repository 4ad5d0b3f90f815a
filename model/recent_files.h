// The recent-file list's size and menu captions; the running program's list is the window's
// (fileio/forms/recent_files.h).
#pragma once

#include <string>

namespace model {

inline constexpr int kRecentFileCount = 15;
// The menu caption prefix of entry i: "&1 " .. "&9 ", "1&0 ", then "11 " .. "15 ".
std::string RecentFileCaptionPrefix(int i);

}  // namespace model
