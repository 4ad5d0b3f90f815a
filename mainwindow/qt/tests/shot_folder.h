// Where the pictures of a window test go.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace mainwindow::testing {

// For a look by eye: QV_SHOT_DIR or the temporary folder.
inline std::filesystem::path shotFolder() {
  const char* dir = std::getenv("QV_SHOT_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

}  // namespace mainwindow::testing
