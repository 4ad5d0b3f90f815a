#include "engines/qm/conformer/forms/vorlune_store_run.h"

#include <exception>
#include <optional>

#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/store_bonds.h"

namespace qm::conformer {

namespace {

std::string folderOf(const std::string& path) {
  std::string folder, name;
  model::SplitDirName(path, folder, name);
  return folder;
}

// Reads a result into the molecule; the window makes it the current file. Throws the reader's
// error.
bool readResult(const std::string& path, const VorluneHost& host) {
  if (!fileio::readMolecule(path)) return false;
  if (host.makeCurrent) host.makeCurrent(path);
  return true;
}

// The same for a run, which goes on to its end (the window enters its folder, the generator's
// file is removed) and hands the reader's error to the window as its failure.
void readRunResult(const VorluneHost& host, VorluneRun& run) {
  if (run.result.empty()) return;
  try {
    run.read = readResult(run.result, host);
  } catch (const std::exception& e) {
    run.failure = e.what();
  }
}

// The search's extension switch and save prompt: the input the search starts from, nothing
// when the user stopped it.
std::optional<std::string> saveForSearch(const std::string& path, const VorluneHost& host) {
  model::MoleculeStore& s = model::Store();
  std::string input = path;
  // A molecule that is not in the generator's format yet must be saved as one first.
  if (!fileio::HasRunExtension("vorlune", path)) {
    input = folderOf(path) + "/" + model::GetBaseName(path) + "." +
            fileio::Engines().row("vorlune").runExtension;
    s.MoleculeChanged = 1;
  }
  if (model::HasAromaticBonds()) model::bond44to21();
  if (s.MoleculeChanged == 0) return input;
  const std::optional<std::string> saved =
      host.saveChangedMolecule ? host.saveChangedMolecule(input) : std::nullopt;
  if (!saved) return std::nullopt;
  s.MoleculeChanged = 0;
  s.UndoCount = 0;
  if (host.disableUndo) host.disableUndo();
  return saved;
}

// Convert and Open: Yes saves and stops, Cancel stops, No goes on.
bool changedMoleculeLetsGo(const VorluneHost& host) {
  if (model::Store().MoleculeChanged <= 0) return true;
  const SaveAnswer answer = host.askSave ? host.askSave() : SaveAnswer::Cancel;
  if (answer == SaveAnswer::Yes && host.saveAs) (void)host.saveAs();
  return answer == SaveAnswer::No;
}

}  // namespace

VorluneRun SearchConformers(const std::string& path, const VorluneOptions& options,
                            const VorluneHost& host) {
  VorluneRun run;
  // A locked superposition keeps its molecule, and fewer than five atoms leave nothing to search.
  if ((host.superimposeLocked && host.superimposeLocked()) || model::Store().AtomCount < 5)
    return run;
  run.failure = vorluneMissing(host.appPath);
  if (!run.failure.empty()) return run;
  const std::optional<std::string> input = saveForSearch(path, host);
  if (!input) return run;
  run = SearchFromInput(*input, options, host);
  readRunResult(host, run);
  return run;
}

VorluneRun ConvertSmiles(const std::string& path, const std::string& smiles,
                         const VorluneHost& host) {
  if (!changedMoleculeLetsGo(host)) return {};
  VorluneRun run = ConvertSmilesToFile(path, smiles, host);
  readRunResult(host, run);
  return run;
}

void OpenForSearch(const std::string& path, const VorluneHost& host) {
  OpenStructureFile(path, host, "mol,sdf(*.sdf,mol|*.sdf;*mol|All(*.*)|*.*");
}

void OpenStructureFile(const std::string& path, const VorluneHost& host,
                       const std::string& filter) {
  if (!changedMoleculeLetsGo(host)) return;
  const model::Hooks& hooks = model::hooks();
  if (!hooks.chooseOpenFile) return;
  const std::string file =
      hooks.chooseOpenFile(folderOf(path), model::GetBaseName(path) + ".sdf", filter);
  if (file.empty()) return;
  // A file that is no MOL or SDF opens in the editor to be looked at, not as the molecule.
  if (!fileio::HasFormatExtension("mdl-mol", file)) {
    if (host.openInEditor)
      host.openInEditor(file);
    else
      model::OpenInEditor(file, model::EditorPath);
    return;
  }
  // The .ini of the same name holds the search settings saved with the structure.
  if (readResult(file, host) && host.loadConflexIni)
    host.loadConflexIni(folderOf(file) + "/" + model::GetBaseName(file) + ".ini");
}

}  // namespace qm::conformer
