#include "mainwindow/edit/group_files.h"

#include <filesystem>
#include <system_error>

#include "fileio/central_io.h"
#include "model/parts_files.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace edit {

namespace {

namespace fs = std::filesystem;

// The folder's real path without a trailing separator; empty when it does not exist.
fs::path realFolder(const fs::path& folder) {
  std::error_code error;
  const fs::path path = fs::canonical(folder, error);
  return error ? fs::path() : (path / "").parent_path();
}

}  // namespace

bool IsDeletableGroupFile(const std::string& file) {
  std::error_code error;
  // Links resolved first, so a link in an allowed folder cannot lead a deletion elsewhere.
  const fs::path path = fs::canonical(fs::path(file), error);
  if (error || !fs::is_regular_file(path, error)) return false;
  // The file system's extension: a name that is only ".xjy" has none.
  const std::string extension = path.extension().string();
  if (extension.empty() || !fileio::HasFormatExtension("parts", extension)) return false;
  const fs::path folder = realFolder(path.parent_path());
  // Only the program's folder and the fragment folder hold group files a list may delete.
  for (const std::string& allowed : {model::AppPath, model::fragmentFolder(model::AppPath)}) {
    const fs::path real = realFolder(allowed);
    if (!real.empty() && real == folder) return true;
  }
  return false;
}

}  // namespace edit
