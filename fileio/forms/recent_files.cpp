#include "fileio/forms/recent_files.h"

namespace model {

FixedArray<std::string, 0, kRecentFileCount> RecentFiles;

void AddRecentFile(const std::string& name) {
  // A copy: the caller may hand over an entry of the list itself, which the shift below moves.
  const std::string path = name;
  // The list is stored one name a line: a name holding a line end would come back as two.
  if (path.find_first_of("\r\n") != std::string::npos) return;
  int from = kRecentFileCount;
  for (int i = 1; i <= kRecentFileCount; ++i)
    if (RecentFiles[i] == path) {
      from = i;
      break;
    }
  for (int i = from; i > 1; --i) RecentFiles[i] = RecentFiles[i - 1];
  RecentFiles[1] = path;
}

void ClearRecentFiles() {
  for (int i = 1; i <= kRecentFileCount; ++i) RecentFiles[i].clear();
}

}  // namespace model
