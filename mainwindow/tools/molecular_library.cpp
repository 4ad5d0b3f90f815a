#include "mainwindow/tools/molecular_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "fileio/atomic_file.h"
#include "model/paths.h"

namespace mainwindow::tools {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> splitFields(std::string_view line) {
  std::vector<std::string> fields;
  const std::string_view separator = kLibraryFieldSeparator;
  for (std::size_t start = 0;;) {
    const std::size_t at = line.find(separator, start);
    fields.emplace_back(line.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return fields;
    start = at + separator.size();
  }
}

std::string entryLine(const LibraryEntry& e) {
  const std::string sep = kLibraryFieldSeparator;
  return e.index + sep + e.name + sep + e.formula + sep + e.atoms + "\r\n";
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string indexPath(const std::string& folder) {
  return (fs::path(folder) / kLibraryIndexName).string();
}

std::string markOf(const fs::path& root, const std::string& name) {
  return (root / (name + ".delete")).string();
}

}  // namespace

std::vector<LibraryEntry> ParseLibraryIndex(std::string_view text, const std::string& path,
                                            const LibraryWarning& warn) {
  std::vector<LibraryEntry> entries;
  int lineNumber = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    start = end;
    // Lines end at CR LF, LF or a lone CR.
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n' && (start == end || text[end] == '\r')) ++start;
    const std::vector<std::string> fields = splitFields(line);
    if (fields.size() < 4) {
      if (warn)
        warn(path + ":" + std::to_string(lineNumber) + ": expected 4 fields separated by " +
             kLibraryFieldSeparator + ", found " + std::to_string(fields.size()));
      continue;
    }
    entries.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return entries;
}

std::vector<LibraryEntry> ReadLibraryIndex(const std::string& folder, const LibraryWarning& warn) {
  const std::string path = indexPath(folder);
  if (!model::FileExists(path)) return {};
  return ParseLibraryIndex(readAll(path), path, warn);
}

int NextLibraryIndex(const std::vector<LibraryEntry>& entries) {
  // The lowest free number, from 0: the numbers of removed entries are given out again.
  for (int n = 0;; ++n)
    if (std::none_of(entries.begin(), entries.end(),
                     // Compared as text: an index is the number in its molecule's file name.
                     [&](const LibraryEntry& e) { return e.index == std::to_string(n); }))
      return n;
}

void AppendLibraryEntry(const std::string& folder, const LibraryEntry& entry) {
  const std::string path = indexPath(folder);
  std::string text = model::FileExists(path) ? readAll(path) : std::string();
  // A last line without its end would run into the new one.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
  fileio::writeFileAtomically(path, text + entryLine(entry));
}

void RemoveLibraryEntry(const std::string& folder, const std::string& index) {
  const std::string path = indexPath(folder);
  if (!model::FileExists(path)) return;
  std::string kept;
  const std::string text = readAll(path);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are dropped as the index is written back.
    if (line.empty()) continue;
    // The index is the line's first field.
    if (splitFields(line).front() == index) continue;
    kept += line + "\r\n";
  }
  fileio::writeFileAtomically(path, kept);
}

std::string LibraryMoleculeFile(const std::string& folder, const std::string& index) {
  return (fs::path(folder) / ("mol" + index + ".dat")).string();
}

bool IsValidLibraryName(const std::string& root, const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // One folder right under the root: no separators, no control characters.
  if (name.find_first_of("/\\") != std::string::npos) return false;
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return false;
  std::error_code ec;
  const fs::path folder = fs::path(root) / name;
  // symlink_status: a dangling link of that name counts as taken. A name whose deletion is
  // still marked is not given out again until its folder is gone.
  return !fs::exists(fs::symlink_status(folder, ec)) && !model::FileExists(markOf(root, name));
}

bool IsValidMoleculeName(const std::string& name) {
  return name.find(kLibraryFieldSeparator) == std::string::npos &&
         name.find_first_of("\r\n") == std::string::npos;
}

void PrepareLibraryRoot(const std::string& root) {
  fs::create_directories(fs::path(root) / kDefaultLibrary);
}

std::vector<std::string> ScanLibraries(const std::string& root) {
  // The default library comes first, wherever the folder lists it.
  std::vector<std::string> libraries{kDefaultLibrary};
  const fs::path rootPath(root);
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(rootPath, ec)) {
    // Links are never libraries: a library's deletion must stay inside the root.
    if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (name == kDefaultLibrary) continue;
    const std::string mark = markOf(rootPath, name);
    // A marked library goes at this scan; the mark stays while the folder will not go, so the
    // next scan tries again.
    if (model::FileExists(mark)) {
      if (model::DeleteDirectory(entry.path().string())) fs::remove(mark, ec);
      continue;
    }
    libraries.push_back(name);
  }
  // Marks whose folder is gone are left over from a finished deletion.
  for (const fs::directory_entry& entry : fs::directory_iterator(rootPath, ec)) {
    const std::string name = entry.path().filename().string();
    // 7 is the length of ".delete"; a bare ".delete" names no library.
    if (!entry.is_regular_file(ec) || name.size() <= 7 || !name.ends_with(".delete")) continue;
    if (!fs::exists(fs::symlink_status(rootPath / name.substr(0, name.size() - 7), ec)))
      fs::remove(entry.path(), ec);
  }
  return libraries;
}

bool MarkLibraryDeleted(const std::string& root, const std::string& name) {
  if (name == kDefaultLibrary || name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos)
    return false;
  std::error_code ec;
  const fs::path folder = fs::path(root) / name;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return false;
  // Only marked here: the next scan removes the folder.
  fileio::writeFileAtomically(markOf(root, name), "");
  return true;
}

}  // namespace mainwindow::tools
