#include "mainwindow/edit/undo_discipline.h"

#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/undo_redo.h"

namespace edit {

void BeginEditCommand() {
  // No undo state, no edit: every edit command can be undone.
  model::PushUndo(0);
  model::Store().MoleculeChanged = 1;
}

UndoRecordingPause::UndoRecordingPause() : m_wasEnabled(model::Store().UndoEnabled) {
  model::DisableUndo();
}

UndoRecordingPause::~UndoRecordingPause() {
  // Put back as found, so a pause inside a pause does not turn recording on early.
  if (m_wasEnabled) model::EnableUndo();
}

}  // namespace edit
