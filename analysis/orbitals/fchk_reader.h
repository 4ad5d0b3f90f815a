// What the cube generation needs of a Gaussian formatted checkpoint file: the molecule, the
// electron and basis counts and the orbital energies.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/plot_files.h"

namespace orbitals {

struct FchkSummary {
  std::vector<qm::PlotAtom> atoms;  // Å
  int alphaElectrons = 0, betaElectrons = 0, basisFunctions = 0;
  std::vector<double> alphaEnergies, betaEnergies;  // hartree, orbital i at index i - 1
};

// Throws model::FileError when the file cannot be read and model::ParseError (file and line)
// on a malformed section or when the atoms or their coordinates are missing.
FchkSummary readFchk(const std::string& path);

}  // namespace orbitals
