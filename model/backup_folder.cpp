#include "model/backup_folder.h"

#include <filesystem>
#include <system_error>

namespace model {

namespace fs = std::filesystem;

std::string backupFolderSuffix(const std::string& folder) {
  std::error_code ec;
  // No folder yet means nothing to back up; otherwise the first number not yet taken.
  if (!fs::is_directory(folder, ec)) return "";
  for (int i = 1;; ++i) {
    const std::string candidate = folder + std::to_string(i);
    if (!fs::is_directory(candidate, ec)) return std::to_string(i);
  }
}

}  // namespace model
