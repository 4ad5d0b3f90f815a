#include "engines/qm/conformer/conflex_run.h"

#include <filesystem>

#include "engines/qm/conformer/conflex_keywords.h"
#include "fileio/engine_table.h"
#include "model/hooks.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/program_paths.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::conformer {

namespace fs = std::filesystem;

std::string conflexBatchPath(const std::string& folder) {
  return folder + "/quorva_conflex.bat";
}

ConflexStart SubmitConflex(const std::string& path, const std::string& keywordLine, bool deleteFxf,
                           const ConflexRunHost& host) {
  model::MoleculeStore& s = model::Store();
  if ((host.superimposeLocked && host.superimposeLocked()) || s.AtomCount < 5)
    return {ConflexOutcome::Stopped, {}, {}};
  std::string input = path;
  // A molecule read from another format is saved as CONFLEX input beside it before the run.
  if (!fileio::HasRunExtension("conflex", path)) {
    std::string folder, name;
    model::SplitDirName(path, folder, name);
    input = folder + "/" + model::GetBaseName(path) + "." +
            fileio::Engines().row("conflex").runExtension;
    s.MoleculeChanged = 1;
  }
  // The input CONFLEX reads has no aromatic bond order; rings go in as single and double bonds.
  if (model::HasAromaticBonds()) model::bond44to21();
  if (s.MoleculeChanged > 0) {
    const std::optional<std::string> saved =
        host.saveChangedMolecule ? host.saveChangedMolecule(input) : std::nullopt;
    if (!saved) return {ConflexOutcome::Stopped, {}, {}};
    input = *saved;
    s.MoleculeChanged = 0;
    s.UndoCount = 0;
    if (host.disableUndo) host.disableUndo();
  }
  std::string folder, name;
  model::SplitDirName(input, folder, name);
  const std::string base = model::GetBaseName(input);
  if (const std::string refusal = SaveConflexIni(folder + "/" + base + ".ini", keywordLine);
      !refusal.empty() && host.warn)
    host.warn(refusal);
  if (deleteFxf) {
    std::error_code ec;
    fs::remove(folder + "/" + base + ".fxf", ec);
  }
  const ConflexFolders folders = conflexFolders(model::ConflexPath);
  if (!model::FileExists(folders.engine))
    return {ConflexOutcome::Stopped, {}, folders.engine + " not found"};
  std::string line;
  try {
    line = conflexBatchLine(folders, base);
  } catch (const platform::UnsafeBatchNameError& e) {
    return {ConflexOutcome::Stopped, {}, e.what()};
  }
  const std::string batch = conflexBatchPath(folder);
  // The batch runs in the input's folder, beside the .ini that carries the keywords.
  model::WriteFileReplacing(batch, line + "\r\n");
  if (host.runWithJM) {
    return {ConflexOutcome::Queued, folder,
            model::SubmitJobToQueue(5, 1, model::UserName, batch).failure};
  }
  try {
    model::execNoWaitIn(folder, "CONFLEX", "\"" + batch + "\"", 1);
  } catch (const platform::StartError& e) {
    return {ConflexOutcome::Started, folder, e.what()};
  }
  return {ConflexOutcome::Started, folder, {}};
}

}  // namespace qm::conformer
