// The GROMACS run script without windows: the batch-system header and the bash pipeline that
// builds or continues a system, runs mdrun and post-processes its files.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engines/md/gromacs/gromacs_settings.h"

namespace gromacs {

// A setting whose text would change what a command of the script does.
class UnsafeSettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The directive lines of mode 1 (PBS), 2 (LSF) or 3 (SGE), then one empty line; any other
// mode gives only the empty line.
std::vector<std::string> GetRemoteScriptHeader(int mode, int procs, int threads);

// Throws UnsafeSettingError when a setting that becomes a command word of the script holds
// anything IsOptionWord refuses; the settings alone decide it, so a run asks before it
// writes anything.
void CheckScriptWords(const GromacsKeywords& keywords);

// The lines of the script (without line ends) for the input structure, in mode 0 (local,
// solvents copied from appFolder's gmx_solvent) or 1 to 3 (remote). Throws
// UnsafeSettingError when a text that becomes a command word holds anything IsOptionWord
// refuses. mergeChains: pdb2gmx merges the chains (FindChainLinks found links between them).
// The paths are named as the bash of the Cygwin folder `cygwinRoot` sees them. The work folder
// is "<runName>_gmx_tmp" beside the input; an empty runName is the input's own base name (a
// run copy of the user's file names the run after that file, where the imports look).
std::vector<std::string> MakeScriptLines(const GromacsKeywords& keywords,
                                         const std::string& inputfile, int mode,
                                         const std::string& appFolder,
                                         const std::string& cygwinRoot, bool mergeChains = false,
                                         const std::string& runName = {});

}  // namespace gromacs
