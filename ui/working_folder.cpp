/*
 * Changes the current directory for the whole process.
 */
#include "ui/working_folder.h"

#include <filesystem>
#include <system_error>

namespace ui {

void EnterWorkingFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // Passing ec keeps a failure from throwing.
  std::filesystem::current_path(folder, ec);
}

}  // namespace ui
