#include "fileio/central_io.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/hooks.h"
#include "fileio/molecule_data.h"
#include "model/current_file.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "model/read_progress.h"
#include "model/recent_files.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_residues.h"

namespace fileio {

bool SaveAsDone = false;
int BatchExitCode = 0;

Hooks& hooks() {
  static Hooks installed;
  return installed;
}

model::CallbackList<>& beforeReadHandlers() {
  static model::CallbackList<> handlers;
  return handlers;
}

model::CallbackList<>& afterReadHandlers() {
  static model::CallbackList<> handlers;
  return handlers;
}

namespace {

const model::ReadProgress* g_readProgress = nullptr;

// Clears the progress of a read when it ends, however it ends.
class ProgressScope {
 public:
  explicit ProgressScope(const model::ReadProgress* progress) : m_previous(g_readProgress) {
    g_readProgress = progress;
  }
  ~ProgressScope() { g_readProgress = m_previous; }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  const model::ReadProgress* m_previous;
};

}  // namespace

const model::ReadProgress* readProgress() {
  return g_readProgress;
}

bool readfile(const model::ReadProgress& progress) {
  const ProgressScope scope(&progress);
  return readfile();
}

bool readfile() {
  model::SplitCurrentFile();
  beforeReadHandlers().call();
  const std::string extension = model::CurrentExt;
  const FormatRow* row = Formats().find(extension);
  std::string failure;
  bool cancelled = false;
  if (!row) {
    failure = model::CurrentFile + ": the file type \"." + extension + "\" cannot be opened";
  } else if (!row->read) {
    failure = model::CurrentFile + ": " + row->displayName +
              " files cannot be opened yet: that format is not available in this version";
  } else {
    try {
      storeReadResult(row->read(model::CurrentFile));
    } catch (const model::ReadCancelled&) {
      cancelled = true;
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (cancelled || !failure.empty()) {
    model::CurrentFile = model::SavedCurrentFile;
    model::SplitCurrentFile();
    // The user asked to stop: nothing went wrong that a message could explain.
    if (!cancelled) model::ShowMessage(failure);
    return false;
  }
  if (row->capabilities.buildsBonds && model::Store().BondCount == 0) {
    // The new molecule is in the store by now, so this step can no longer be stopped.
    model::makeAllBonds([](double fraction) {
      if (g_readProgress && g_readProgress->report) g_readProgress->report(kLastReadStep, fraction);
    });
  }
  // A protein's residue tables (and the FMOutil element counts) follow every PDB read.
  if (row->id == "pdb") model::pdbCheck();
  // The working directory stays the caller's: a relative path it holds (a console tool's
  // output name) must still mean what it meant. The main window enters the folder itself.
  std::error_code ec;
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
    row->write(model::CurrentFile);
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

bool SaveEngineInput(const std::string& extension) {
  model::SplitCurrentFile();
  const std::string previous = model::CurrentFile;
  const std::string path =
      (model::CurrentFolder.empty() ? std::string() : model::CurrentFolder + "/") +
      model::CurrentBaseName + "." + extension;
  const bool named = !model::CurrentBaseName.empty();
  if (!named ||
      (model::FileExists(path) && !model::askYesNo(path + " already exists. Overwrite?"))) {
    model::Store().MoleculeChanged = 1;
    return false;
  }
  model::CurrentFile = path;
  model::SplitCurrentFile();
  if (savefile_c()) return true;
  model::CurrentFile = previous;
  model::SplitCurrentFile();
  model::Store().MoleculeChanged = 1;
  return false;
}

std::string ExtensionToTake(const std::string& formatId, const std::string& path) {
  const FormatRow& row = Formats().row(formatId);
  const std::string ext = model::LowerCase(model::GetExtension(path));
  for (const std::string& own : row.extensions)
    if (ext == own) return "";
  return row.extensions.front();
}

bool HasFormatExtension(const std::string& formatId, const std::string& path) {
  return ExtensionToTake(formatId, path).empty();
}

bool RenameCurrentFileFor(const std::string& formatId) {
  const std::string ext = ExtensionToTake(formatId, model::CurrentFile);
  if (ext.empty()) return false;
  model::CurrentFile = model::ChangeFileExt(model::CurrentFile, "." + ext);
  model::SplitCurrentFile();
  return true;
}

bool IsBatchModeWord(const std::string& word) {
  return Engines().batchEngine(word, nullptr) != nullptr;
}

bool RunBatchMode() {
  const Hooks& installed = hooks();
  const BatchWord* word = nullptr;
  const EngineRow* engine = Engines().batchEngine(model::BatchMode, &word);
  if (!engine) return false;
  const std::string program =
      word->programPathKey.empty() ? std::string() : programPathValue(word->programPathKey);
  int code = 0;
  // A run that ends without a listing says so here.
  BatchExitCode = 0;
  if (!word->start || !word->start(program)) {
    model::ShowMessage("The " + engine->displayName + " run is not available in this version");
    code = 1;
  }
  // Not every "*_temp" folder of the current folder: an engine started a moment ago, or a
  // queued one, still works in its folder.
  if (installed.removeEndedWorkFolders) installed.removeEndedWorkFolders();
  model::Store().MoleculeChanged = 0;
  if (code != 0) BatchExitCode = code;
  code = BatchExitCode;
  if (installed.endProgram)
    installed.endProgram(code);
  else
    std::exit(code);
  return true;
}

}  // namespace fileio
