// The window layer's one entry into a folder.
#include <filesystem>
#include <string>

void EnterWorkingFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
}
