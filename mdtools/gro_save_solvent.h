// Saving the main molecule as a GROMACS solvent: the name and charge checks, acpype's
// options and the bash script that parametrises the molecule and puts N.gro, N.itp and
// N_OPLS.itp into the program folder's gmx_solvent.
#pragma once

#include <string>
#include <vector>

namespace mdtools {

// The residue-name rule: letters, digits and "_" only. "" when the name may be used, else
// "Cannot use \"c\" for the name" for its first other character.
std::string solventNameMessage(const std::string& name);
// acpype's options for charge method 0 (AM1-BCC), 1 (Gasteiger) or 2 (user charges). The
// net charge must be a whole number; false when it is not.
bool acpypeOptions(int method, const std::string& netCharge, std::string& options);

// The script's lines for solvent name N (already checked), acpype's options, the bash form of
// the program folder ending in "/" and the GROMACS suffix. The three files are copied into
// gmx_solvent together at the end, and only when all three were made, so a failed step never
// leaves a new .gro beside old include files.
std::vector<std::string> saveSolventScript(const std::string& name, const std::string& options,
                                           const std::string& programFolder,
                                           const std::string& sfx);

}  // namespace mdtools
