// What later windows hand the main view: the orbital plot, the FMO window's working set and
// the point-group elements. Each does nothing (or answers false) until its window installs it.
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace view {

struct ViewHooks {
  // TFormMOPlot.psiPlot: clears the view and draws the orbital plot onto the bitmap, without
  // painting. False when the plot window has drawn no map for its source yet: the view then
  // shows the molecule.
  std::function<bool()> psiPlot;
  // The orbital plot window's cursor follows the main view's while the plot is drawn.
  std::function<void(int cursor)> setPlotCursor;
  std::function<bool()> IsFormFMOShowing;
  // Drawn after the atoms and bonds of every model.
  std::function<void()> DrawPointGroupElements;
};

ViewHooks& viewHooks();
bool IsFormFMOShowing();

class MainView;
// The main window's view, which the installed hooks draw with (its state, primitives and
// bitmap); null while no main window exists.
MainView* theMainView();
void setTheMainView(MainView* view);

// The import items whose check puts the view into the orbital mode (the plot instead of the
// molecule). The redraw, the mouse release and View > 3D all read this list. The NWChem
// orbital import shows its plot the same way as the other four readers.
inline constexpr std::string_view kOrbitalModeItems[] = {"impMopacMO", "impGaussMO", "impGamessMO",
                                                         "cndosSpec",  "impCube",    "impNWchemMO"};

}  // namespace view
