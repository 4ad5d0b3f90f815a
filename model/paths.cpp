#include "model/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/run_time_text.h"
#include "platform/file_masks.h"

namespace fs = std::filesystem;

namespace model {

namespace {

std::size_t lastSeparator(const std::string& path) {
  // Both separators in a path without "/": paths written by the Windows build of the program
  // still come in files. A path of this system's separates at "/" alone, so a backslash there
  // is part of a name ("/home/u/a\b.gjf" is the file "a\b.gjf").
  if (path.find('/') != std::string::npos) return path.rfind('/');
  return path.find_last_of("\\");
}

// The folder a mask applies to and the mask of the names.
std::pair<fs::path, std::string> splitMask(const std::string& mask) {
  std::string folder, nameMask;
  SplitDirName(mask, folder, nameMask);
  // "/name": the root, not the working folder.
  if (folder.empty() && lastSeparator(mask) == 0) folder = "/";
  return {folder.empty() ? fs::current_path() : fs::path(folder), nameMask};
}

std::vector<fs::path> matchingFiles(const std::string& mask) {
  const auto [folder, nameMask] = splitMask(mask);
  return platform::listMatching(folder, nameMask, platform::EntryKind::Files);
}

}  // namespace

void SplitDirName(const std::string& path, std::string& folder, std::string& fileName) {
  const auto p = lastSeparator(path);
  if (p == std::string::npos) {
    folder.clear();
    fileName = path;
  } else {
    folder = path.substr(0, p);
    fileName = path.substr(p + 1);
  }
}

void SplitBaseExt(const std::string& fileName, std::string& base, std::string& extension) {
  const auto p = fileName.rfind('.');
  if (p == std::string::npos) {
    base = fileName;
    extension.clear();
  } else {
    base = fileName.substr(0, p);
    extension = fileName.substr(p + 1);
  }
}

std::string GetBaseName(const std::string& path) {
  std::string folder, name, base, ext;
  SplitDirName(path, folder, name);
  SplitBaseExt(name, base, ext);
  return base;
}

std::string GetExtension(const std::string& path) {
  std::string folder, name, base, ext;
  SplitDirName(path, folder, name);
  SplitBaseExt(name, base, ext);
  return ext;
}

std::string ExtractFilePath(const std::string& path) {
  const auto p = lastSeparator(path);
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& path) {
  const auto p = lastSeparator(path);
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFileExt(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const auto p = name.rfind('.');
  return p == std::string::npos ? std::string() : name.substr(p);
}

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
  const std::string ext = ExtractFileExt(path);
  return path.substr(0, path.size() - ext.size()) + extension;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
  return path + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
  // A lone "/" stays the root.
  if (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
    return path.substr(0, path.size() - 1);
  return path;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code forms: a path that cannot be read counts as absent instead of throwing.
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::int64_t GetFileSizeByName(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // -1 for a missing or unreadable file, so 0 still means an empty one.
  return ec ? -1 : static_cast<std::int64_t>(size);
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  return platform::matchesMask(name, mask);
}

std::string FindFileInPathList(const std::string& folderList, const std::string& fileName) {
  std::size_t start = 0;
  while (start <= folderList.size()) {
    // Both list separators are accepted: ';' as on Windows, ':' as in PATH.
    const auto end = std::min(folderList.find_first_of(";:", start), folderList.size());
    // Blanks around an entry are dropped, as a typed settings field may carry them.
    const std::string folder = Trim(folderList.substr(start, end - start));
    if (!folder.empty()) {
      const std::string candidate = IncludeTrailingPathDelimiter(folder) + fileName;
      if (FileExists(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

int ListFiles(std::vector<std::string>& list, const std::string& mask) {
  const std::vector<fs::path> files = matchingFiles(mask);
  for (const auto& file : files) list.push_back(file.filename().string());
  return static_cast<int>(files.size());
}

int DeleteFiles(const std::string& mask) {
  // The matches are listed first: what a folder iteration sees of entries removed during it is
  // unspecified.
  const std::vector<fs::path> doomed = matchingFiles(mask);
  for (const auto& path : doomed) {
    std::error_code ec;
    fs::remove(path, ec);
  }
  return static_cast<int>(doomed.size());
}

bool DeleteDirectory(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  fs::remove_all(folder, ec);
  // symlink_status: a link left behind counts as not deleted, even when its target is gone.
  return !fs::exists(fs::symlink_status(folder, ec));
}

void DeleteTempDirs(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> doomed;
  // An unreadable folder gives an end iterator, so nothing is removed.
  for (const auto& entry :
       fs::directory_iterator(folder.empty() ? fs::current_path() : fs::path(folder), ec))
    if (MatchesMask(entry.path().filename().string(), "*_temp")) doomed.push_back(entry.path());
  // Collected first for the same reason as in DeleteFiles.
  for (const auto& path : doomed) fs::remove_all(path, ec);
}

std::optional<std::string> CopyDirectoryFailure(const std::string& source,
                                                const std::string& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (!ec) {
    for (const auto& entry : fs::directory_iterator(source, ec)) {
      const fs::path to = fs::path(target) / entry.path().filename();
      // Its own code: an entry whose type cannot be read is skipped, not a failed copy.
      std::error_code typeError;
      // One level only: a sub-folder is made, but its contents are not copied.
      if (entry.is_directory(typeError))
        fs::create_directories(to, ec);
      else if (entry.is_regular_file(typeError))
        fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing, ec);
      // The first failure stops the copy and is reported.
      if (ec) break;
    }
  }
  if (ec) return "ERROR: failed to copy " + source + " to " + target + " (" + ec.message() + ")";
  return std::nullopt;
}

std::string MakeDialogFilter(const DialogFilter& filters) {
  std::string r;
  for (const auto& [description, extension] : filters) {
    if (!r.empty()) r += '|';
    r += description + "|*." + extension;
  }
  return r;
}

std::string AddFilterExtension(const DialogFilter& filters, int filterIndex,
                               const std::string& name) {
  // filterIndex counts from 1, as the dialog's filter index does.
  if (filterIndex < 1 || filterIndex > static_cast<int>(filters.size())) return name;
  const std::string ext = "." + filters[static_cast<std::size_t>(filterIndex - 1)].second;
  // An extension typed in any case is not added twice.
  if (name.size() >= ext.size() && SameText(name.substr(name.size() - ext.size()), ext))
    return name;
  return name + ext;
}

}  // namespace model
