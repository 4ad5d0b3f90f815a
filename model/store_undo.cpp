#include "model/store_undo.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/store_snapshot.h"

namespace fs = std::filesystem;

namespace model {

namespace {

std::string stackFile(bool redo, int i) {
  // States count from 1, newest first; state 0 is the one being written.
  return IncludeTrailingPathDelimiter(Store().UndoFolder) + (redo ? "redo_stack" : "undo_stack") +
         std::to_string(i) + ".xjx";
}

void notify() {
  undoStateHandlers().call();
}

// Moves states 1 .. count up by one, dropping the one that would pass the depth.
void shiftUp(bool redo, int count) {
  const int depth = Store().UndoDepth;
  std::error_code ec;
  // The oldest state goes first, and the rest move from the top down, so no rename lands on a state
  // not yet moved.
  fs::remove(stackFile(redo, depth), ec);
  for (int i = std::min(count, depth - 1); i >= 1; --i)
    fs::rename(stackFile(redo, i), stackFile(redo, i + 1), ec);
}

// Removes state 1 and moves the others down by one.
void shiftDown(bool redo, int count) {
  std::error_code ec;
  fs::remove(stackFile(redo, 1), ec);
  for (int i = 2; i <= count; ++i) fs::rename(stackFile(redo, i), stackFile(redo, i - 1), ec);
}

void deleteStack(bool redo) {
  std::error_code ec;
  for (int i = 1; i <= Store().UndoDepth + 1; ++i) fs::remove(stackFile(redo, i), ec);
}

// Writes the molecule as the newest state of a stack; the old states move only once the
// new one is safely on disk.
// The failure to show when the state could not be saved; nothing when it is.
std::optional<std::string> pushState(bool redo, int& count) {
  const std::string temp = stackFile(redo, 0);
  try {
    WriteStoreSnapshot(TakeStoreSnapshot(), temp);
  } catch (const FileError& e) {
    return std::string("ERROR: failed to save the undo state (") + e.what() + ")";
  }
  shiftUp(redo, count);
  std::error_code ec;
  fs::rename(temp, stackFile(redo, 1), ec);
  if (ec) return "ERROR: failed to save the undo state (" + ec.message() + ")";
  // The count stops at the depth: shiftUp has already dropped the oldest state.
  count = std::min(count + 1, Store().UndoDepth);
  return std::nullopt;
}

}  // namespace

CallbackList<>& undoStateHandlers() {
  static CallbackList<> handlers;
  return handlers;
}

void RemoveDipoleArrow() {
  MoleculeStore& s = Store();
  if (s.DipoleArrowShown != 1) return;
  s.DipoleArrowShown = 0;
  if (s.dipoleArrowAppended) s.AtomCount = std::max(s.AtomCount - 2, 0);
  s.dipoleArrowAppended = false;
}

void PushUndo(int fromRedo) {
  if (!Store().UndoEnabled) return;
  // The dipole arrow's two display atoms are no part of the molecule and must not be saved with it.
  RemoveDipoleArrow();
  MoleculeStore& s = Store();
  if (auto failure = pushState(false, s.UndoCount)) throw UndoError(std::move(*failure));
  // A new edit ends the redo chain, as in any editor; the push a redo makes keeps it.
  if (fromRedo != 1) {
    deleteStack(true);
    s.RedoCount = 0;
  }
  notify();
}

UndoStep UndoOrRedo(int redo) {
  MoleculeStore& s = Store();
  const bool fromRedo = redo == 1;
  int& chosen = fromRedo ? s.RedoCount : s.UndoCount;
  int& other = fromRedo ? s.UndoCount : s.RedoCount;
  if (chosen <= 0) return {};
  // Read before anything changes, so a damaged state file leaves the molecule and both stacks
  // untouched.
  StoreSnapshot state;
  try {
    state = ReadStoreSnapshot(stackFile(fromRedo, 1));
  } catch (const std::runtime_error& e) {
    return {std::string("ERROR: failed to read the undo state (") + e.what() + ")"};
  }
  // Off the store before it is saved, as in PushUndo.
  RemoveDipoleArrow();
  // The molecule on show goes onto the other stack first, so that undo and redo mirror each other.
  if (auto failure = pushState(!fromRedo, other)) return {std::move(*failure)};
  ApplyStoreSnapshot(state);
  // Then the state just applied leaves its own stack.
  shiftDown(fromRedo, chosen);
  --chosen;
  notify();
  return {};
}

void ClearUndoRedo() {
  deleteStack(false);
  deleteStack(true);
  Store().UndoCount = Store().RedoCount = 0;
  notify();
}

void DisableUndo() {
  Store().UndoEnabled = false;
}
void EnableUndo() {
  Store().UndoEnabled = true;
}
bool UndoRecording() {
  return Store().UndoEnabled;
}

}  // namespace model
