// A library that moves the working directory itself, one that asks the window to, and one
// that only reads it.
#include <filesystem>
#include <string>

void run(const std::string& folder) {
  std::filesystem::current_path(folder);
  model::workInFolder(folder);
  std::error_code ec;
  (void)std::filesystem::current_path(ec);
}
