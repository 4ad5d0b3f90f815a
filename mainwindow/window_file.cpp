#include "mainwindow/window_file.h"

#include <filesystem>
#include <system_error>

#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/shown_file_io.h"
#include "mainwindow/current_file.h"
#include "model/messages.h"
#include "model/paths.h"

namespace mainwindow {
namespace {

// The batch mode runs on the file just read, so it comes after the file is current.
bool finishOpen(const std::string& path, bool read) {
  if (!read) return false;
  setCurrentFile(path);
  // No window is up in a batch mode: the message layer prints what the mode tells.
  fileio::RunBatchMode(path, [](const std::string& text) { model::ShowMessage(text); });
  return true;
}

}  // namespace

std::string currentFilePath() {
  return model::CurrentFile;
}

// Split from the path, not read from the parts: a caller may have set CurrentFile alone.
std::string currentFolder() {
  std::string folder, name;
  model::SplitDirName(model::CurrentFile, folder, name);
  return folder;
}

std::string currentFileName() {
  std::string folder, name;
  model::SplitDirName(model::CurrentFile, folder, name);
  return name;
}

void setCurrentFile(const std::string& path) {
  model::CurrentFile = path;
  model::SplitCurrentFile();
  std::error_code ec;
  // A bare name has no folder of its own: CurrentDir is then the working folder.
  model::CurrentDir = model::IncludeTrailingPathDelimiter(
      model::CurrentFolder.empty() ? std::filesystem::current_path(ec).string()
                                   : model::CurrentFolder);
  model::SavedCurrentFile = path;
}

bool openAsCurrentFile(const std::string& path) {
  // The reader's error, in its own words with the file and line, is shown by readFile, and the
  // molecule shown stays.
  return finishOpen(path, fileio::readFile(path));
}

bool openAsCurrentFile(const std::string& path, const model::ReadProgress& progress) {
  return finishOpen(path, fileio::readFile(path, progress));
}

}  // namespace mainwindow
