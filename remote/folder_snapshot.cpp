/*
 * Records the size, time and, within a byte budget, the contents of the regular files directly in
 * a folder, and later puts the folder back to that state. The constructor fills a map keyed by
 * file name; restoring compares the folder with it in two passes, first over the files present
 * now, then over recorded names that are gone.
 */
#include "remote/folder_snapshot.h"
#include "model/file_error.h"
#include "model/replacing_file.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace remote {
namespace {

// An empty file gives an empty string, so nullopt means only that the bytes could not be read.
std::optional<std::string> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

FolderSnapshot::FolderSnapshot(const fs::path& folder, std::uintmax_t keptBytes)
    : m_folder(folder) {
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    std::error_code fileEc;
    if (!item.is_regular_file(fileEc)) continue;
    Entry entry;
    entry.size = item.file_size(fileEc);
    entry.time = item.last_write_time(fileEc);
    // Large files (trajectories) are seldom what a job's preparation rewrites: their size and
    // time still show whether it did.
    if (entry.size <= keptBytes) {
      entry.bytes = readBytes(item.path());
      // The budget shrinks in directory order: with 64 MiB, files of 40, 30 and 20 MiB leave 24,
      // skip the second, then leave 4.
      if (entry.bytes) keptBytes -= entry.bytes->size();
    }
    m_files.emplace(item.path().filename().string(), std::move(entry));
  }
}

FolderSnapshot::Restored FolderSnapshot::restore(
    const std::function<bool(const std::string& name)>& ours) const {
  Restored done;
  std::error_code ec;
  // Paths are collected before anything is removed, because a directory iterator need not reflect
  // changes made during its walk.
  std::vector<fs::path> now;
  for (const auto& item : fs::directory_iterator(m_folder, ec)) {
    std::error_code fileEc;
    if (item.is_regular_file(fileEc)) now.push_back(item.path());
  }
  for (const fs::path& path : now) {
    if (ours && !ours(path.filename().string())) continue;
    const auto was = m_files.find(path.filename().string());
    std::error_code fileEc;
    if (was == m_files.end()) {
      if (fs::remove(path, fileEc)) done.touched.push_back(path.string());
      continue;
    }
    const Entry& entry = was->second;
    const auto size = fs::file_size(path, fileEc);
    const auto time = fs::last_write_time(path, fileEc);
    if (size == entry.size && time == entry.time) continue;
    if (!entry.bytes) {
      done.notRestored.push_back(path.string());
      continue;
    }
    // Only the time moved, so the file is left alone and goes in neither list. An unreadable file
    // compares unequal and is rewritten.
    if (readBytes(path) == entry.bytes) continue;
    try {
      model::WriteFileReplacing(path.string(), *entry.bytes);
      done.touched.push_back(path.string());
    } catch (const model::FileError&) {
      done.notRestored.push_back(path.string());
    }
  }
  // A file the preparation removed (an earlier input it replaced) comes back too.
  for (const auto& [name, entry] : m_files) {
    const fs::path path = m_folder / name;
    std::error_code fileEc;
    if (fs::exists(path, fileEc)) continue;
    if (!entry.bytes) {
      done.notRestored.push_back(path.string());
      continue;
    }
    try {
      model::WriteFileReplacing(path.string(), *entry.bytes);
      done.touched.push_back(path.string());
    } catch (const model::FileError&) {
      done.notRestored.push_back(path.string());
    }
  }
  return done;
}

}  // namespace remote
