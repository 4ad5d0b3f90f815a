// The GROMACS topology and structure of the main molecule, taken from the store by the window
// that asks for them (the force-field frame, the tools that run GROMACS on the molecule).
#pragma once

#include <string>

#include "engines/md/forcefield/ff_setting.h"
#include "engines/md/forcefield/mol_ff_list.h"

namespace forcefield {

// The molecule list of the last topology written of the main molecule; WriteGroFile walks
// the atoms along it.
extern TMolFFList gMolFF;

// The .top of the main molecule's own atoms (forcefield::WriteTopFile over the store): its
// molecules are numbered from the bonds, and kept so in the store, once the work folder is
// made. Failures as WriteTopFile's.
bool WriteTopFile(const std::string& top, const TRFFSetting& setting);
// The .gro of the main molecule that belongs to the .top WriteTopFile just wrote; a molecule
// without a cell that the setting lets have one made keeps that cell once the file is written.
bool WriteGroFile(const std::string& gro, const TRFFSetting& setting, const std::string& top);

// What other subsystems call: both files with the fixed settings (GAFF, AMBER03, the water
// model by atom count, the molecule's own charges, restraints, no generated cell). True when
// both were written; failures as theirs.
bool SaveTopAndGroTemporary(const std::string& sFnameTop, const std::string& sFnameGro);

}  // namespace forcefield
