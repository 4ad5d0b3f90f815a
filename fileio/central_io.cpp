#include "fileio/central_io.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "fileio/format_registry.h"
#include "model/current_file.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "model/recent_files.h"
#include "model/store_bonds.h"

namespace fileio {

bool SaveAsDone = false;
int BatchExitCode = 0;
bool SaveMolWithKekuleBonds = false;

BatchHooks& batchHooks() {
  static BatchHooks hooks{{}, {}, [](int code) { std::exit(code); }, {}};
  return hooks;
}

model::CallbackList<>& beforeReadHandlers() {
  static model::CallbackList<> handlers;
  return handlers;
}

model::CallbackList<>& afterReadHandlers() {
  static model::CallbackList<> handlers;
  return handlers;
}

bool readfile() {
  model::SplitCurrentFile();
  beforeReadHandlers().call();
  const std::string extension = model::CurrentExt;
  const FormatRow* row = Formats().find(extension);
  std::string failure;
  if (!row) {
    failure = model::CurrentFile + ": the file type \"." + extension + "\" cannot be opened";
  } else if (!row->read) {
    failure = model::CurrentFile + ": " + row->name +
              " files cannot be opened yet: that format is not available in this version";
  } else {
    try {
      row->read();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty()) {
    model::CurrentFile = model::SavedCurrentFile;
    model::SplitCurrentFile();
    model::ShowMessage(failure);
    return false;
  }
  if (row->buildBonds && model::Store().BondCount == 0) model::MakeBonds(0, 1);
  std::error_code ec;
  if (!model::CurrentFolder.empty()) std::filesystem::current_path(model::CurrentFolder, ec);
  model::CurrentDir = model::IncludeTrailingPathDelimiter(
      model::CurrentFolder.empty() ? std::filesystem::current_path(ec).string()
                                   : model::CurrentFolder);
  model::SavedCurrentFile = model::CurrentFile;
  afterReadHandlers().call();
  RunBatchMode();
  return true;
}

bool savefile_c() {
  model::SplitCurrentFile();
  const FormatRow* row = Formats().find(model::CurrentExt);
  if (!row || !row->write) {
    model::ShowMessage("Save Type Error");
    return false;
  }
  try {
    row->write();
  } catch (const std::exception& e) {
    model::ShowMessage(std::string("Failed to Save\n") + e.what());
    return false;
  }
  model::AddRecentFile(model::CurrentFile);
  model::Store().MoleculeChanged = 0;
  return true;
}

bool SaveAsFile(const std::string& path) {
  model::SavedCurrentFile = model::CurrentFile;
  model::CurrentFile = path;
  model::SplitCurrentFile();
  SaveAsDone = savefile_c();
  if (!SaveAsDone) {
    model::CurrentFile = model::SavedCurrentFile;
    model::SplitCurrentFile();
  }
  return SaveAsDone;
}

bool IsBatchModeWord(const std::string& word) {
  return word == "-mopac1" || word == "-mopac2" || word == "-mopac3" || word == "-cndos";
}

bool RunBatchMode() {
  BatchHooks& hooks = batchHooks();
  const std::string& mode = model::BatchMode;
  if (!IsBatchModeWord(mode)) return false;
  std::string mopac;
  if (mode == "-mopac1")
    mopac = model::MopacPath1;
  else if (mode == "-mopac2")
    mopac = model::MopacPath2;
  else if (mode == "-mopac3")
    mopac = model::MopacPath3;
  int code = 0;
  if (mode == "-cndos") {
    if (hooks.StartCNDOS) {
      hooks.StartCNDOS();
    } else {
      model::ShowMessage("The CNDO/S run is not available in this version");
      code = 1;
    }
  } else if (hooks.StartMopac) {
    hooks.StartMopac(mopac);
  } else {
    model::ShowMessage("The MOPAC run is not available in this version");
    code = 1;
  }
  // Not every "*_temp" folder of the current folder: an engine started a moment ago, or a
  // queued one, still works in its folder.
  if (hooks.removeEndedWorkFolders) hooks.removeEndedWorkFolders();
  model::Store().MoleculeChanged = 0;
  BatchExitCode = code;
  if (hooks.endProgram) hooks.endProgram(code);
  return true;
}

}  // namespace fileio
