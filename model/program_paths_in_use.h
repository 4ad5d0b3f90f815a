// The running program's program paths: loaded from the settings file and set through the
// program-path dialog by the windows (fileio/forms/program_paths_in_use.h), which hand each run
// the paths it needs. The runs below the window that still read this set themselves are listed
// in cmake/store_users.txt until they are handed their path too.
#pragma once

#include "model/program_paths.h"

namespace model {

extern ProgramPaths ProgramPathsInUse;

}  // namespace model
