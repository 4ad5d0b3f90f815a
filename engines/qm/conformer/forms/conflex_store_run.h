// The CONFLEX run on the main molecule: the store's part (the lock, the atom count, the rings'
// bond orders, the save step with its edited flag and undo history) around the headless start.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engines/qm/conformer/conflex_run.h"

namespace qm::conformer {

// What the windows above give the run.
struct ConflexRunHost {
  // The superimpose lock: true stops the run (the lock shows its own message).
  std::function<bool()> superimposeLocked;
  // The save prompt (Yes and No) and Save As, proposing `proposed` (the input as a .mol): the
  // path saved, which the window makes current; nothing when it was not saved.
  std::function<std::optional<std::string>(const std::string& proposed)> saveChangedMolecule;
  // The main window's Undo item is disabled after the save.
  std::function<void()> disableUndo;
  // Told what the run survives and goes on after (a reserved keyword-file name), before it
  // goes on.
  std::function<void(const std::string& text)> warn;
  bool runWithJM = false;
};

// Runs CONFLEX (model::ConflexPath) on the structure at `path` (saved as a .mol first when it
// is another file or changed) with the keyword line; deleteFxf removes base.fxf first. A
// molecule of fewer than 5 atoms, the lock, a No to the save prompt, a missing engine or a
// name that cannot stand in the batch line (both with the refusal to show) stop it with
// nothing started. A reserved keyword-file name is shown and the run goes on.
ConflexStart SubmitConflex(const std::string& path, const std::string& keywordLine, bool deleteFxf,
                           const ConflexRunHost& host);

}  // namespace qm::conformer
