// The CONFLEX run on the current molecule: the save step, the keyword file, the one-line
// batch file and its start, directly or through the job manager's queue.
#pragma once

#include <functional>
#include <string>

namespace qm::conformer {

// What the windows above give the run.
struct ConflexRunHost {
  // The superimpose lock: true stops the run (the lock shows its own message).
  std::function<bool()> superimposeLocked;
  // The save prompt (Yes and No) and Save As: true when the molecule was saved.
  std::function<bool()> saveChangedMolecule;
  // The main window's Undo item is disabled after the save.
  std::function<void()> disableUndo;
  bool runWithJM = false;
};

enum class ConflexOutcome { Started, Queued, Stopped };

// Runs CONFLEX (model::ConflexPath) on CurrentFile with the keyword line; deleteFxf removes
// base.fxf first. A molecule of fewer than 5 atoms, the lock, a No to the save prompt, a
// missing engine (" not found" after its path) or a name that cannot stand in the batch line
// stop it with nothing started; CurrentFile is restored when the save did not happen. A
// reserved keyword-file name is shown and the run goes on.
ConflexOutcome SubmitConflex(const std::string& keywordLine, bool deleteFxf,
                             const ConflexRunHost& host);

// The batch file's path for the current folder.
std::string conflexBatchPath();

}  // namespace qm::conformer
