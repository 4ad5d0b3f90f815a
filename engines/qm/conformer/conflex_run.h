// The CONFLEX run on the current molecule: the save step, the keyword file, the one-line
// batch file and its start, directly or through the job manager's queue.
#pragma once

#include <functional>
#include <optional>
#include <string>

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

enum class ConflexOutcome { Started, Queued, Stopped };

struct ConflexStart {
  ConflexOutcome outcome = ConflexOutcome::Stopped;
  // The input's folder, where the batch runs, once it is written; the window's later commands
  // work there. Empty when the run stopped before.
  std::string workFolder;
  // Why the run stopped, for the window to show: the engine missing (its path + " not found")
  // or a name that cannot stand in the batch line; or why the batch could not be queued or
  // started. Empty otherwise.
  std::string refusal;
};

// Runs CONFLEX (model::ConflexPath) on the structure at `path` (saved as a .mol first when it
// is another file or changed) with the keyword line; deleteFxf removes base.fxf first. A
// molecule of fewer than 5 atoms, the lock, a No to the save prompt, a missing engine or a
// name that cannot stand in the batch line (both with the refusal to show) stop it with
// nothing started. A reserved keyword-file name is shown and the run goes on.
ConflexStart SubmitConflex(const std::string& path, const std::string& keywordLine, bool deleteFxf,
                           const ConflexRunHost& host);

// The batch file's path in the input's folder `folder`.
std::string conflexBatchPath(const std::string& folder);

}  // namespace qm::conformer
