// The psftp lines of an ERmod job staged for a remote host: what goes up into the remote job
// folder and what comes back into the staging folder.
#pragma once

#include <string>
#include <vector>

#include "mdtools/ermod_setup.h"

namespace mdtools {

// Upload lines of the job prepared in `staging`; each marker file the remote script waits
// for (soln/MolPrm1, refs/MolPrm1, refs/SltInfo) is cleared first, comes after every file of
// the step it starts and appears whole (psftpPutWhole). Throws
// remote::RefusedValue for a path holding a line end. The support scripts come from the program
// folder appPath.
std::vector<std::string> ermodPutCommands(const ErmodSystems& systems, const std::string& staging,
                                          const std::string& appPath);
// Fetch lines of the finished job into `staging`, its soln and refs folders.
std::vector<std::string> ermodGetCommands(const std::string& staging);

}  // namespace mdtools
