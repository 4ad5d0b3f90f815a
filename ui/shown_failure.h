// For a window calling a routine below it that reports a failure by throwing: the failure is
// shown in the plain box the routine itself used to open, and the window goes on from there.
#pragma once

#include <exception>
#include <utility>

#include "ui/dialogs.h"

namespace ui {

// The exception's text in a plain box (ShowMessage), after those of the failures nested in it
// (std::throw_with_nested), innermost first: a step that failed below another was shown first.
inline void ShowFailure(const std::exception& failure) {
  try {
    std::rethrow_if_nested(failure);
  } catch (const std::exception& inner) {
    ShowFailure(inner);
  }
  ShowMessage(failure.what());
}

// Runs the call; true when it returned. A std::exception it throws is shown (ShowFailure) and
// false comes back, so the window stops where the routine did.
template <typename Call>
bool ShowFailureOf(Call&& call) {
  try {
    std::forward<Call>(call)();
    return true;
  } catch (const std::exception& e) {
    ShowFailure(e);
    return false;
  }
}

}  // namespace ui
