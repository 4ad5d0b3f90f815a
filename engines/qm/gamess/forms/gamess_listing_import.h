// The GAMESS listing and punch imports into the main molecule: the orbital import of the "MO,
// UV,Charge,Dipole,NMR" commands, the frequency import, and the $VEC and $HESS groups of a
// punch file.
#pragma once

#include <functional>
#include <string>

#include "engines/qm/gamess/gamess_import.h"

namespace qm::gamess {

struct GamessListing;

// What the windows above give the imports. Empty slots behave as written beside them.
struct GamessImportHooks {
  // The open dialog "corresponding GAMESS input file" for an FMO listing without coordinates
  // whose input is not beside it: the chosen path, empty when cancelled (the window tells a
  // chosen file that is not there and gives none). Empty: cancelled.
  std::function<std::string(const std::string& proposed)> chooseFmoInput;
  // The FMO window closed and shown again on the new tables. Empty: nothing.
  std::function<void()> showFMO;
};
GamessImportHooks& gamessImportHooks();

// Reads MoLogFile and applies it to the main molecule, the FMO window's data and the
// orbital-plot files beside it. Returns the read's status (-1 without orbitals, 1 with a
// basis-function count, else 0). Throws as readGamessListing, before anything is changed.
int gamess_PrePlot0();

// The results of a read applied; `path` is the listing. A listing without coordinates or FMO
// fragments throws coordinateNotFound once its results and plot files are stored; an FMO
// listing's input that cannot be read throws the reader's error, and one chosen that is not
// there "<path> not found".
void applyGamessListing(const GamessListing& listing, const std::string& path);

// "MO,UV,Charge,Dipole,NMR": the listing read as the current output, then the orbital-plot
// window (hooks().showMOPlot with "GAMESS MO Plot"). Returns the status. Throws as
// applyGamessListing, and windowNotAvailable without the window.
int importGamessOrbitals(const std::string& file);

// "Hessian,Raman" and the remote-job client: the listing read with the vibration counts
// reset, then the vibration window when modes were read (else it is closed). Returns
// VibCount.
int ImportGamessFrequencies(const std::string& file);

// The groups of collectPunchGroups appended to TailText; returns whether anything was found.
bool ImportPunchGroups(const std::string& path, const std::string& group);

}  // namespace qm::gamess
