// The rDock docking run: the bash script that defines the cavity, docks 100 times, sorts the
// poses by score and compares them with the reference ligand, and the line that starts it.
#pragma once

#include <string>

namespace mdtools {

struct RDockRun {
  std::string folder;      // the parameter file's folder
  std::string prm;         // the parameter file's name
  std::string base;        // prm without its extension
  std::string script;      // folder/base.sh
  std::string ligand;      // the ligand as the script names it
  std::string cygwinRoot;  // the Cygwin folder whose bash runs the script (CygwinPath)
};

// The names of a run of the parameter file with the ligand: a ligand in the parameter file's
// folder is named bare, any other by its full path. The script runs in the bash of the Cygwin
// folder `cygwinRoot` (the system's for an empty one).
RDockRun rdockRun(const std::string& prmPath, const std::string& ligandPath,
                  const std::string& cygwinRoot);
// The script's lines (LF ends); every name goes in escaped as one bash word.
std::string rdockScript(const RDockRun& run);
// The line that runs the script in its folder through bash; throws
// platform::UnsafeBatchNameError for a name a batch line would act on.
std::string rdockCommandLine(const RDockRun& run);

}  // namespace mdtools
