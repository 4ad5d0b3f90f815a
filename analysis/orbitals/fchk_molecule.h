// A Gaussian formatted checkpoint opened as a molecule (File > Open, the command line).
#pragma once

#include <string>

#include "fileio/format_registry.h"

namespace orbitals {

// The format table's reader of ".fch"/".fchk": the molecule is the file's atoms (Å, the
// checkpoint's input orientation) with its title, charge and multiplicity; the commit stores
// the Mulliken charges, the dipole (with its arrow's reference) and the orbital counts and
// energies (MoHomo, homob, nbasis, betaflag, MoEnergy and MoEnergyBeta from orbital 1), and
// makes the file MoLogFile. The file's "Total Energy" goes to the debug log. Throws as
// readFchk, before anything is stored.
fileio::FormatReadResult fchkReadResult(const std::string& path);

}  // namespace orbitals
