// What the GROMACS run start asks of the windows above it, and the GROMACS installation's
// force-field folders it checks before it writes a script.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace gromacs {

// An empty slot behaves as written beside it.
struct StartHooks {
  // The superimpose view is on, which the trajectory imports ask (a run reads its context's).
  // Empty: false.
  std::function<bool()> superimposeOn;
  // A question with Yes and Cancel shown as a warning; true for Yes. Empty: Cancel.
  std::function<bool(const std::string& text)> askYesCancel;
  // The main program's Save As dialog proposing the given file; the path saved to, none when
  // not saved. Empty: not saved.
  std::function<std::optional<std::string>(const std::string& proposed)> saveAs;
  // The force-field frame writes (or picks) its .top and .gro; the .gro the run takes, none
  // when the run stops. Empty: none.
  std::function<std::optional<std::string>()> saveTopAndGro;
  // Redraws the main view after the run's copy of the molecule was written. Empty: nothing.
  std::function<void()> redraw;
};
StartHooks& startHooks();

// The folder GROMACS takes force fields from: $GMXLIB, else $GMXDATA/top, else the one the
// Debian package installs.
std::string GromacsTopFolder();
// "" when <ff>.ff is in GromacsTopFolder, else the message that names the missing folder.
std::string MissingForceFieldMessage(const std::string& ff);

}  // namespace gromacs
