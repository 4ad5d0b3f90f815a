// What the editing of the main window hands other windows that come with their own
// libraries: the NMR window, the orbital plot window and the molecule selection window. Each slot
// does nothing until its window installs it. The polymer dialog's chain end goes through
// model::editHost().
#pragma once

#include <functional>
#include <string>

namespace edit {

struct EditWindowHooks {
  // True while the NMR window is shown.
  std::function<bool()> nmrShowing;
  // The NMR window comes forward, takes the atom as its selection (nselect) and redraws
  // (drawClick).
  std::function<void(int atom)> nmrSelectAtom;
  // The orbital plot window takes the view angles (degrees, as texts with a decimal point)
  // into EditRotX, EditRotY, EditRotZ and recomputes its plot (MoPlot).
  std::function<void(const std::string& x, const std::string& y, const std::string& z)>
      setPlotAngles;
  // The molecule selection window shows the store's molecules again (UpdateStatus).
  std::function<void()> updateMoleculeSelection;
};

EditWindowHooks& editWindowHooks();

// The installed slots, or nothing.
bool nmrShowing();
void nmrSelectAtom(int atom);
void setPlotAngles(const std::string& x, const std::string& y, const std::string& z);
void updateMoleculeSelection();

}  // namespace edit
