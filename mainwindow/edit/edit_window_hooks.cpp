/*
 * Keeps one shared set of window callbacks and forwards each call to its slot.
 */
#include "mainwindow/edit/edit_window_hooks.h"

namespace edit {

EditWindowHooks& editWindowHooks() {
  // Built on first use, so slots can be installed even during static initialisation.
  static EditWindowHooks hooks;
  return hooks;
}

bool nmrShowing() {
  // Calling an empty std::function would throw, so an empty slot reads as not showing.
  return editWindowHooks().nmrShowing && editWindowHooks().nmrShowing();
}

void nmrSelectAtom(int atom) {
  if (editWindowHooks().nmrSelectAtom) editWindowHooks().nmrSelectAtom(atom);
}

void setPlotAngles(const std::string& x, const std::string& y, const std::string& z) {
  if (editWindowHooks().setPlotAngles) editWindowHooks().setPlotAngles(x, y, z);
}

void updateMoleculeSelection() {
  if (editWindowHooks().updateMoleculeSelection) editWindowHooks().updateMoleculeSelection();
}

}  // namespace edit
