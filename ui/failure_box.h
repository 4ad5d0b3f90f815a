// A window's side of a failure the headless code throws: the box, and the refused result.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "ui/dialogs.h"
#include "ui/shown_failure.h"

namespace ui {

// Runs `work` for a window: an Error it throws is shown in a plain box (ShowFailure: its what(),
// as the headless code words it) and `refused` comes back, as for work that was refused.
template <class Error, class Result, class Work>
Result ShowingFailure(Result refused, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const Error& e) {
    ShowFailure(e);
    return refused;
  }
}

// A refusal the headless code worded (a field check's "Invalid …"), shown in a plain box;
// true when there is none.
inline bool Passes(const std::optional<std::string>& refusal) {
  if (refusal) ShowMessage(*refusal);
  return !refusal;
}

// The same for work without a result: the box, and the window goes on.
template <class Error, class Work>
void ShowingFailure(Work&& work) {
  try {
    std::forward<Work>(work)();
  } catch (const Error& e) {
    ShowMessage(e.what());
  }
}

}  // namespace ui
