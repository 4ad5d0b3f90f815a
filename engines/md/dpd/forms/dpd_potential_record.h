// The window's one DPD potential holder: the editor keeps its edits in it and the window hands
// it to the LAMMPS data file's writer, so a file edited and committed is not answered from an
// older copy.
#pragma once

#include "engines/md/dpd/dpd_potential.h"

namespace dpd {

DPDPotentialHolder& dpdPotentialHolder();

}  // namespace dpd
