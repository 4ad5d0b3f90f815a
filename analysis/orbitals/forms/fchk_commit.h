// The window's commit of a formatted checkpoint read by File > Open or the command line.
#pragma once

#include "analysis/orbitals/fchk_molecule.h"

namespace orbitals {

// The commit of an FchkFile once its molecule is stored: the Mulliken charges, the dipole
// (with its arrow's reference) and the orbital counts and energies (MoHomo, homob, nbasis,
// betaflag, MoEnergy and MoEnergyBeta from orbital 1), and the file as MoLogFile. The file's
// "Total Energy" goes to the debug log.
void storeFchk(const FchkFile& file);

}  // namespace orbitals
