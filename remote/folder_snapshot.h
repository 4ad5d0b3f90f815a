// What a folder held before a job was prepared in it, so a job that is refused or fails on its
// way to the server can leave the folder as the user had it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace remote {

class FolderSnapshot {
 public:
  // The files directly in `folder` (not its sub-folders); the bytes of each, up to
  // `keptBytes` in all, so a changed file can be written back.
  explicit FolderSnapshot(const std::filesystem::path& folder,
                          std::uintmax_t keptBytes = std::uintmax_t{64} << 20);

  struct Restored {
    std::vector<std::string> touched;      // paths removed or written back
    std::vector<std::string> notRestored;  // changed files whose earlier bytes were not kept
  };
  // Removes the files made since and writes back the earlier bytes of those changed since,
  // among the files whose names `ours` takes (every file without it): what another program
  // wrote into the folder meanwhile, a local run's growing log, is not the job's to undo.
  Restored restore(const std::function<bool(const std::string& name)>& ours = {}) const;

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    std::optional<std::string> bytes;
  };
  std::filesystem::path m_folder;
  std::map<std::string, Entry> m_files;  // by file name
};

}  // namespace remote
