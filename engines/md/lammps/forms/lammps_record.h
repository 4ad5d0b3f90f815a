// The window's one LAMMPS keyword record: the dialog edits it, and the window hands it to
// the run and the remote-job dialog.
#pragma once

#include "engines/md/lammps/lammps_keywords.h"

namespace lammps {

LammpsKeywords& lammpsKeywords();

}  // namespace lammps
