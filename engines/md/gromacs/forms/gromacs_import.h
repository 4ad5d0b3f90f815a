// A GROMACS run's results brought into the main window: its .gro as the main molecule, its
// .trr as the stored trajectory, and a stored trajectory handed to the animation player (the
// LAMMPS and Amber imports hand theirs the same way).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/md/gromacs/gromacs_error.h"

namespace gromacs {

struct TrrImport {
  std::string gro;      // the structure opened, "" when none
  std::string failure;  // why the trajectory did not follow it, as the window shows it
};

// Asks for a run's .gro (in <base>_gmx_tmp beside the structure file path, the main
// window's file, which a changed molecule may first be saved to) and opens it; the window's
// file stays the structure file, and so does its folder as the one the window's later
// commands work in. The chosen path, or "" when nothing was opened. A chosen file that is
// not there throws std::runtime_error "<file> not found", a file the central reader refuses
// its error (model::ParseError naming file and line, …), a failed save of the changed
// molecule md::RunError with the save's text.
std::string ImportGRO(const std::string& path);
// ImportGRO, then a .trr of that run into the stored trajectory and the animation window.
// ImportGRO's answer, with the trajectory's failure when the structure came in but not it.
TrrImport ImportTRR(const std::string& path);

// What the imports ask of the main window. An empty slot behaves as written beside it.
struct ImportHooks {
  enum class Answer { Yes, No, Cancel };
  // The unsaved-changes question (a warning with Yes, No and Cancel). Empty: No.
  std::function<Answer()> askSaveChanges;
  // True while the main window shows a two-dimensional orbital plot. Empty: false.
  std::function<bool()> orbitalPlotShown;
};
ImportHooks& importHooks();

// Reads a .trr whose frames hold AtomCount atoms into the stored trajectory (cell vectors from
// each frame's box, origin 0, periodic "p" along a, b and c), frames without coordinates
// left out. Without error the animation source lists "frame %8d   time = %15.7f" titles as
// "Gromacs" frames and frame 0 is loaded; an error keeps the frames before it, opens no
// animation and comes back as its text and "Failed to read trajectory file : <path>".
Outcome importTrajectory(const std::string& path);

// Hands the stored trajectory to the animation player as frames of the kind, one title each
// (the kind's frame numbers in titleLines), loads frame 0 and marks the molecule unchanged.
void showTrajectory(const std::string& path, const std::vector<std::string>& titles,
                    const std::string& kind = "Gromacs", const std::vector<int>& titleLines = {});

}  // namespace gromacs
