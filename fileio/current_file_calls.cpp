// The old calls of the central reader and writer that take the current file from
// model::CurrentFile and update it, kept until every caller passes the path (the window then
// makes the path current itself). This file goes when they do.
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "fileio/central_io.h"
#include "fileio/pdb_format.h"
#include "fileio/scene_file.h"
#include "model/current_file.h"
#include "model/paths.h"

namespace fileio {

namespace {

// The old calls' ending of a read: the current file goes back after a failure, or its folder
// and the batch mode follow a success.
bool finishCurrentFileRead(bool read) {
  if (!read) {
    model::CurrentFile = model::SavedCurrentFile;
    model::SplitCurrentFile();
    return false;
  }
  model::SplitCurrentFile();
  // The working directory stays the caller's: a relative path it holds (a console tool's
  // output name) must still mean what it meant.
  std::error_code ec;
  model::CurrentDir = model::IncludeTrailingPathDelimiter(
      model::CurrentFolder.empty() ? std::filesystem::current_path(ec).string()
                                   : model::CurrentFolder);
  model::SavedCurrentFile = model::CurrentFile;
  RunBatchMode(model::CurrentFile);
  return true;
}

}  // namespace

bool readfile() {
  model::SplitCurrentFile();
  return finishCurrentFileRead(readFile(model::CurrentFile));
}

bool readfile(const model::ReadProgress& progress) {
  model::SplitCurrentFile();
  return finishCurrentFileRead(readFile(model::CurrentFile, progress));
}

bool savefile_c() {
  model::SplitCurrentFile();
  return saveFile(model::CurrentFile);
}

bool SaveAsFile(const std::string& path) {
  SaveAsDone = saveFile(path);
  if (SaveAsDone) {
    model::CurrentFile = path;
    model::SplitCurrentFile();
  }
  return SaveAsDone;
}

bool SaveEngineInput(const std::string& extension) {
  const std::optional<std::string> written = SaveEngineInput(model::CurrentFile, extension);
  if (!written) return false;
  model::CurrentFile = *written;
  model::SplitCurrentFile();
  return true;
}

bool RenameCurrentFileFor(const std::string& formatId) {
  const std::optional<std::string> renamed = RenameCurrentFileFor(formatId, model::CurrentFile);
  if (!renamed) return false;
  model::CurrentFile = *renamed;
  model::SplitCurrentFile();
  return true;
}

void WriteGldFrame(std::ostream& out) {
  WriteGldFrame(out, model::CurrentFileName);
}

}  // namespace fileio
