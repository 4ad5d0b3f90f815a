// A scratch folder of the benchmark's own: the process number in its name keeps two runs at
// once (another user's, or a paired old and new build) from writing into each other's files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

inline std::filesystem::path scratchFolder(const std::string& name) {
  const auto folder =
      std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace bench
