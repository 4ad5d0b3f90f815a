// What a folder holds, for window tests that check a command wrote or removed nothing there.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace mainwindow::testing {

// Every file and folder under `folder` with its bytes (a folder as the mark "<folder>"), by
// its path relative to `folder`.
inline std::map<std::string, std::string> folderBytes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      bytes[name] = "<folder>";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    bytes[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return bytes;
}

}  // namespace mainwindow::testing
