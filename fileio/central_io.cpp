#include "fileio/central_io.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/hooks.h"
#include "fileio/molecule_data.h"
#include "model/hooks.h"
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

model::CallbackList<const std::string&>& beforeReadHandlers() {
  static model::CallbackList<const std::string&> handlers;
  return handlers;
}

model::CallbackList<const std::string&>& afterReadHandlers() {
  static model::CallbackList<const std::string&> handlers;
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
  // The one before comes back, so a read inside a read leaves the outer progress in place.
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

void noteOfRead(const std::string& text) {
  model::ReportNote(g_readProgress, text);
}

namespace {

// The read of readMolecule; false when the user stopped it.
bool readMoleculeStoppable(const model::ReadInput& input) {
  const std::string& path = input.name();
  beforeReadHandlers().call(path);
  const std::string extension = model::GetExtension(path);
  // The format goes by the extension alone; the content is not looked at.
  const FormatRow* row = Formats().find(extension);
  if (!row) throw std::runtime_error(path + ": the file type \"." + extension + "\" cannot be opened");
  if (!row->read)
    throw std::runtime_error(path + ": " + row->displayName +
                             " files cannot be opened yet: that format is not available in this "
                             "version");
  const TextRead* fromMemory = input.inMemory() ? Formats().textRead(row->id) : nullptr;
  if (input.inMemory() && !fromMemory)
    throw std::runtime_error(path + ": " + row->displayName + " files are read only from a file");
  try {
    storeReadResult(fromMemory ? (*fromMemory)(input) : row->read(path));
  } catch (const model::ReadCancelled&) {
    // The user asked to stop: nothing went wrong that a message could explain.
    return false;
  }
  // The bonds a file gave stay; the atoms it gave none (an engine input, a PDB file's residues
  // without CONECT records) get them from distances.
  if (row->capabilities.buildsBonds) {
    // The new molecule is in the store by now, so this step can no longer be stopped.
    model::makeMissingBonds([](double fraction) {
      if (g_readProgress && g_readProgress->report) g_readProgress->report(kLastReadStep, fraction);
    });
  }
  // A protein's residue tables (and the FMOutil element counts) follow every PDB read.
  if (row->id == "pdb")
    for (const std::string& note : model::pdbCheck()) noteOfRead(note);
  afterReadHandlers().call(path);
  return true;
}

}  // namespace

bool readMolecule(const model::ReadInput& input) {
  return readMoleculeStoppable(input);
}

bool readMolecule(const model::ReadInput& input, const model::ReadProgress& progress) {
  const ProgressScope scope(&progress);
  return readMoleculeStoppable(input);
}

void saveMolecule(const std::string& path) {
  const FormatRow* row = Formats().find(model::GetExtension(path));
  if (!row || !row->write) throw std::runtime_error("Save Type Error");
  try {
    row->write(path);
  } catch (const std::exception& e) {
    // One text, as the one box has always shown it: the writer's reason on the next line.
    throw std::runtime_error(std::string("Failed to Save\n") + e.what());
  }
  model::AddRecentFile(path);
  // A saved molecule counts as unchanged, so closing does not ask to save it again.
  model::Store().MoleculeChanged = 0;
}

void saveMolecule(const std::string& path, const model::ReadProgress& progress) {
  const ProgressScope scope(&progress);
  saveMolecule(path);
}

std::string ExtensionToTake(const std::string& formatId, const std::string& path) {
  const FormatRow& row = Formats().row(formatId);
  const std::string ext = model::LowerCase(model::GetExtension(path));
  // A name already carrying one of the format's extensions keeps it; any other takes the first.
  for (const std::string& own : row.extensions)
    if (ext == own) return "";
  return row.extensions.front();
}

bool HasFormatExtension(const std::string& formatId, const std::string& path) {
  return ExtensionToTake(formatId, path).empty();
}

bool HasPrimaryExtension(const std::string& formatId, const std::string& path) {
  return IsPrimaryExtension(formatId, model::GetExtension(path));
}

bool IsPrimaryExtension(const std::string& formatId, const std::string& extension) {
  return extension == Formats().row(formatId).extensions.front();
}

std::optional<std::string> PathWithFormatExtension(const std::string& formatId,
                                                   const std::string& path) {
  const std::string ext = ExtensionToTake(formatId, path);
  if (ext.empty()) return std::nullopt;
  return model::ChangeFileExt(path, "." + ext);
}

bool IsBatchModeWord(const std::string& word) {
  return Engines().batchEngine(word, nullptr) != nullptr;
}

bool RunBatchMode(const std::string& path, const std::function<void(const std::string&)>& tell) {
  const Hooks& installed = hooks();
  const BatchWord* word = nullptr;
  const EngineRow* engine = Engines().batchEngine(model::BatchMode, &word);
  if (!engine) return false;
  const std::string program =
      word->programPathKey.empty() ? std::string() : programPathValue(word->programPathKey);
  int code = 0;
  // A run that ends without a listing says so here.
  BatchExitCode = 0;
  if (!word->start || !word->start(program, path)) {
    if (tell) tell("The " + engine->displayName + " run is not available in this version");
    code = 1;
  }
  // Not every "*_temp" folder of the current folder: an engine started a moment ago, or a
  // queued one, still works in its folder.
  if (installed.removeEndedWorkFolders) installed.removeEndedWorkFolders();
  // The program ends next: no question about saving may hold it up.
  model::Store().MoleculeChanged = 0;
  if (code != 0) BatchExitCode = code;
  // A failed start gives 1; otherwise the code the run set while it ran stands.
  code = BatchExitCode;
  // An installed hook ends the program its own way; without one the process exits here.
  if (installed.endProgram)
    installed.endProgram(code);
  else
    std::exit(code);
  return true;
}

}  // namespace fileio
