// The store's undo and redo history: states of the store's own fields (store snapshots) kept
// as numbered files, and the counts of them the store keeps (UndoCount, RedoCount). Where the
// files go, how many are kept and whether edits record them are the store's settings
// (MoleculeStore::UndoFolder, UndoDepth, UndoEnabled), which the window sets when it takes its
// scratch folder; the window hears of each change through undoStateHandlers.
#pragma once

#include <stdexcept>
#include <string>

#include "model/callback_list.h"

namespace model {

// Called after the undo or redo counts changed (the main window enables its two items).
CallbackList<>& undoStateHandlers();

// What an undo or redo came to: done (true), or the failure for the window to show.
struct UndoStep {
  std::string failure;  // "ERROR: failed to read the undo state (…)" or "… save …"
  explicit operator bool() const { return failure.empty(); }
};

// An undo state that could not be saved: "ERROR: failed to save the undo state (…)". The edit
// that asked for it has changed nothing and must stop.
class UndoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Saves the current molecule as the newest undo state "undo_stack1.xjx" in the store's
// UndoFolder (older states move up, at most UndoDepth kept). Unless fromRedo is 1 the redo
// states are dropped. Does nothing while the store's UndoEnabled is false. Removes the dipole arrow
// first. It does not set MoleculeChanged. A snapshot that cannot be written throws UndoError with
// the states on disk as they were: the caller must then leave the molecule as it is.
void PushUndo(int fromRedo);
// 0 undoes, 1 redoes one step: the current molecule goes onto the other stack and the newest
// state of the chosen stack is loaded (coordinates, Z-matrix, bonds, view angles). Nothing
// when that stack is empty. On a failure the molecule and both stacks stay as they were,
// and the failure comes back for the window to show.
[[nodiscard]] UndoStep UndoOrRedo(int redo);
// Deletes every undo and redo file and sets both counts to 0.
void ClearUndoRedo();
// Set and read the store's UndoEnabled.
void DisableUndo();
void EnableUndo();
bool UndoRecording();
// When DipoleArrowShown is set, clears it and removes the two arrow atoms from the end.
void RemoveDipoleArrow();

}  // namespace model
