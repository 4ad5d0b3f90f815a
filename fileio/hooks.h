// What the central reader's batch modes ask of the engine libraries and of the program. A
// program fills the slots it has in its install function; an empty slot behaves as written
// beside it.
#pragma once

#include <functional>
#include <string>

namespace fileio {

struct Hooks {
  // Runs MOPAC on the opened file `path` with the program path of the batch word; a run that
  // gave no listing or no archive (MOPAC's reason shown) sets BatchExitCode
  // (fileio/forms/main_molecule_io.h) to a non-zero code, the mode's exit code.
  // Empty: "The MOPAC run is not available in this version" and exit code 1.
  std::function<void(const std::string& mopacPath, const std::string& path)> StartMopac;
  // Runs CNDO/S on the opened file `path`. Empty: as StartMopac, for CNDO/S.
  std::function<void(const std::string& path)> StartCNDOS;
  // Ends the program after a batch mode with the exit code. Empty: the process ends at once
  // (std::exit), without the program's own close.
  std::function<void(int exitCode)> endProgram;
  // Removes the work folders of this program's own runs that have ended (the shell's list);
  // folders of runs that may still be going are never touched. Empty: none is removed.
  std::function<void()> removeEndedWorkFolders;
  // While the superimpose view is on: lays the stored molecules out again in the order
  // (0: entry 1 first, 1: the display order) keeping the view's direction. The scene writer
  // writes the set in entry order and puts the display back. Empty: the view is off.
  std::function<void(int order)> SuperimposeAddMolecule;
  // A cube file opened by the central reader: the cube plot's import, which reads its
  // molecule and shows the plot. Empty: the read fails with "cube files need the cube plot".
  std::function<void(const std::string& path)> openCube;
};

Hooks& hooks();

}  // namespace fileio
