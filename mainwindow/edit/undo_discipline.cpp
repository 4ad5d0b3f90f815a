#include "mainwindow/edit/undo_discipline.h"

#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/undo_redo.h"

namespace edit {

bool BeginEditCommand() {
  if (!model::PushUndo(0)) return false;
  model::Store().MoleculeChanged = 1;
  return true;
}

UndoRecordingPause::UndoRecordingPause() : m_wasEnabled(model::UndoEnabled) {
  model::DisableUndo();
}

UndoRecordingPause::~UndoRecordingPause() {
  if (m_wasEnabled) model::EnableUndo();
}

}  // namespace edit
