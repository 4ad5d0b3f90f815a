#include "engines/qm/conformer/forms/conflex_store_run.h"

#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_bonds.h"
#include "model/user_folder.h"

namespace qm::conformer {

ConflexStart SubmitConflex(const std::string& path, const std::string& keywordLine, bool deleteFxf,
                           const ConflexRunHost& host) {
  model::MoleculeStore& s = model::Store();
  if ((host.superimposeLocked && host.superimposeLocked()) || s.AtomCount < 5)
    return {ConflexOutcome::Stopped, {}, {}};
  const ConflexSettings settings{.keywordLine = keywordLine,
                                 .deleteFxf = deleteFxf,
                                 .conflexPath = model::ConflexPath,
                                 .appPath = model::AppPath,
                                 .runWithJM = host.runWithJM,
                                 .userName = model::UserName,
                                 .queueFolder = model::UserFolder()};
  // A start that cannot go saves nothing and leaves the bonds as they are.
  if (std::optional<ConflexStart> refused = RefusedConflexStart(settings)) return *refused;
  const ConflexInput proposed = conflexInputFor(path);
  std::string input = proposed.path;
  // Another format is a file still to be written, as an edited molecule is.
  if (proposed.otherFormat) s.MoleculeChanged = 1;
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
  return StartConflex(input, settings, host.warn);
}

}  // namespace qm::conformer
