// How an editing command takes its undo state: one state, pushed before the molecule
// changes, and none for the routines it calls on the way.
#pragma once

namespace edit {

// The one undo state of an editing command, taken before it changes anything; sets
// MoleculeChanged. A state that could not be saved throws model::UndoError: the command must
// then leave the molecule as it is. The main window's Undo and Redo items follow through
// model::undoStateHandlers().
void BeginEditCommand();

// While it lives, the store's routines that push undo states of their own push none, so a
// command that calls several of them stays one undo step. Restores the recording state it
// found.
class UndoRecordingPause {
 public:
  UndoRecordingPause();
  ~UndoRecordingPause();
  UndoRecordingPause(const UndoRecordingPause&) = delete;
  UndoRecordingPause& operator=(const UndoRecordingPause&) = delete;

 private:
  bool m_wasEnabled;
};

}  // namespace edit
