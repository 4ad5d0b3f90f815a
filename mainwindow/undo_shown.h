// The main window's side of an undo state that could not be saved: the store and the editing
// library stop the edit with model::UndoError before anything changes, and the window shows
// the failure in a box and goes on as for a refused edit.
#pragma once

#include <utility>

#include "mainwindow/edit/undo_discipline.h"
#include "model/undo_redo.h"
#include "ui/failure_box.h"

namespace mainwindow {

// Runs an edit that takes an undo state; when the state could not be saved the failure is
// shown and `refused` is the edit's result.
template <class Result, class Edit>
Result ShowingUndoFailure(Result refused, Edit&& edit) {
  return ui::ShowingFailure<model::UndoError>(std::move(refused), std::forward<Edit>(edit));
}

// The undo state of a window's own edit (model::PushUndo(0)): false once the failure is shown.
inline bool PushUndoShowing() {
  return ShowingUndoFailure(false, [] {
    model::PushUndo(0);
    return true;
  });
}

// edit::BeginEditCommand for a window: false once the failure is shown.
inline bool BeginEditCommandShowing() {
  return ShowingUndoFailure(false, [] {
    edit::BeginEditCommand();
    return true;
  });
}

}  // namespace mainwindow
