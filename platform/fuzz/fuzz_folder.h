// The scratch folder of a libFuzzer target: one per process, in the folder the fuzzer runs
// in (scripts/fuzz.sh: build/fuzz/findings), emptied before each input. Header only, so a
// target needs no library for it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace platform::fuzz {

// libFuzzer ends without running exit handlers, so the folder is left behind; the script
// removes it after the run.
inline const std::filesystem::path& folder() {
  static const std::filesystem::path path =
      std::filesystem::current_path() / ("qv_fuzz_folder_" + std::to_string(::getpid()));
  return path;
}

// The folder, emptied (and made when it is missing).
inline const std::filesystem::path& emptyFolder() {
  std::error_code ec;
  std::filesystem::remove_all(folder(), ec);
  std::filesystem::create_directories(folder());
  return folder();
}

inline void writeFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace platform::fuzz
