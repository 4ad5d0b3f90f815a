#include "fileio/forms/main_molecule_io.h"

#include <cstdlib>
#include <map>
#include <stdexcept>

#include "fileio/engine_table.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/recent_files.h"
#include "fileio/hooks.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"
#include "model/edit_host.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/read_progress.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_residues.h"

namespace fileio {

bool SaveAsDone = false;
int BatchExitCode = 0;

model::CallbackList<const std::string&>& beforeReadHandlers() {
  static model::CallbackList<const std::string&> handlers;
  return handlers;
}

model::CallbackList<const std::string&>& afterReadHandlers() {
  static model::CallbackList<const std::string&> handlers;
  return handlers;
}

namespace {

std::map<std::type_index, OutputCommit>& outputCommits() {
  static std::map<std::type_index, OutputCommit> commits;
  return commits;
}

KeywordTextsCommit& keywordTextsCommit() {
  static KeywordTextsCommit commit;
  return commit;
}

void storeSettings(const FileSettings& settings) {
  model::MoleculeStore& s = model::Store();
  if (settings.sdfRecordHeader) s.SdfRecordHeader = *settings.sdfRecordHeader;
  if (settings.partsContinuation)
    model::editHost().no_temp = std::to_string(*settings.partsContinuation);
  for (const auto& [entry, label] : settings.elementTypeNames)
    model::ElementEntries.typeName[entry] = label;
}

}  // namespace

void setKeywordTextsCommit(KeywordTextsCommit commit) {
  keywordTextsCommit() = std::move(commit);
}

void setOutputCommit(std::type_index type, OutputCommit commit) {
  outputCommits()[type] = std::move(commit);
}

void storeReadResult(const FormatReadResult& result) {
  if (result.checkShown) result.checkShown(model::Store().AtomCount);
  const OutputCommit* outputCommit = nullptr;
  if (result.output.has_value()) {
    const auto found = outputCommits().find(std::type_index(result.output.type()));
    if (found == outputCommits().end())
      throw std::logic_error(std::string("no commit is installed for the output record ") +
                             result.output.type().name());
    outputCommit = &found->second;
  }
  const FileSettings& settings = result.settings;
  if (settings.keywordTexts && !keywordTextsCommit())
    throw std::logic_error("no commit is installed for an engine input's keyword texts");
  // A file of results alone leaves the molecule on show in place, stored again as a file read
  // stores one. A read molecule goes in as it is: a copy would hold a large file's atoms twice.
  MoleculeData shown;
  if (settings.keepsShownMolecule) shown = moleculeFromStore();
  const MoleculeData& m = settings.keepsShownMolecule ? shown : result.molecule;
  const std::string shownTitle = model::Store().MolTitle;
  storeMolecule(m);
  if (settings.keepsShownTitle) model::Store().MolTitle = shownTitle;
  // An opened file says the multiplicity or leaves the lowest for its electrons: the one of
  // the molecule before it has nothing to do with this one.
  if (m.multiplicity == 0) model::MolMultiplicity = lowestMultiplicity(electronCount(m, m.charge));
  storeSettings(settings);
  if (settings.keywordTexts) keywordTextsCommit()(*settings.keywordTexts);
  if (result.commit) result.commit();
  if (outputCommit) (*outputCommit)(result.output);
  // The cube window reads the file itself once the molecule is in place.
  if (settings.cubeToShow && hooks().openCube) hooks().openCube(*settings.cubeToShow);
  // The edit commands place atoms through the Z-matrix: a molecule read in Cartesian
  // coordinates has none until it is owed here (and made when first asked for), and deleting
  // or adding an atom would fail.
  model::RegenerateZmatrix();
}

namespace {

// The read of readMolecule; false when the user stopped it.
bool readMoleculeStoppable(const model::ReadInput& input) {
  const std::string& path = input.name();
  beforeReadHandlers().call(path);
  const FormatRow& row = rowToRead(input);
  // The window's readers find what is installed with the program in its own folder, unless
  // the caller named another.
  const model::ReadInput read =
      input.programFolder().empty() ? input.inProgramFolder(model::AppPath) : input;
  try {
    storeReadResult(readFileResult(read));
  } catch (const model::ReadCancelled&) {
    // The user asked to stop: nothing went wrong that a message could explain.
    return false;
  }
  // The bonds a file gave stay; the atoms it gave none (an engine input, a PDB file's residues
  // without CONECT records) get them from distances.
  if (row.capabilities.buildsBonds) {
    // The new molecule is in the store by now, so this step can no longer be stopped.
    model::makeMissingBonds([](double fraction) {
      const model::ReadProgress* progress = readProgress();
      if (progress && progress->report) progress->report(kLastReadStep, fraction);
    });
  }
  // A protein's residue tables (and the FMOutil element counts) follow every PDB read.
  if (row.id == "pdb")
    for (const std::string& note : model::pdbCheck()) noteOfRead(note);
  afterReadHandlers().call(path);
  return true;
}

}  // namespace

bool readMolecule(const model::ReadInput& input) {
  return readMoleculeStoppable(input);
}

bool readMolecule(const model::ReadInput& input, const model::ReadProgress& progress) {
  const ReadProgressScope scope(&progress);
  return readMoleculeStoppable(input);
}

void saveMolecule(const std::string& path) {
  const FormatRow* row = Formats().find(model::GetExtension(path));
  if (!row || (!row->write && !row->writeMolecule)) throw std::runtime_error("Save Type Error");
  try {
    // A table the window's writers were not installed in still writes what a molecule holds.
    if (row->write)
      row->write(path);
    else
      row->writeMolecule(moleculeFromStore(), path);
  } catch (const std::exception& e) {
    // One text, as the one box has always shown it: the writer's reason on the next line.
    throw std::runtime_error(std::string("Failed to Save\n") + e.what());
  }
  model::AddRecentFile(path);
  // A saved molecule counts as unchanged, so closing does not ask to save it again.
  model::Store().MoleculeChanged = 0;
}

void saveMolecule(const std::string& path, const model::ReadProgress& progress) {
  const ReadProgressScope scope(&progress);
  saveMolecule(path);
}

bool RunBatchMode(const std::string& path, const std::function<void(const std::string&)>& tell) {
  const Hooks& installed = hooks();
  const BatchWord* word = nullptr;
  const EngineRow* engine = Engines().batchEngine(model::BatchMode, &word);
  if (!engine) return false;
  const std::string program =
      word->programPathKey.empty() ? std::string() : programPathInUse(word->programPathKey);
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
