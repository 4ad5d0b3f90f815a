// The window's one GROMACS keyword record: the dialog edits it, and the window hands it to
// the run, the LAMMPS front end, the remote-job dialog and the analysis windows.
#pragma once

#include <string>

#include "engines/md/gromacs/gromacs_settings.h"

namespace gromacs {

GromacsKeywords& gromacsKeywords();
// "_d" when double precision is chosen, else empty: the suffix of every GROMACS program.
std::string GetGroExeSuffix();

}  // namespace gromacs
