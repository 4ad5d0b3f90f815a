// What the cube generation and File > Open need of a Gaussian formatted checkpoint file: the
// molecule with its charge and multiplicity, the electron and basis counts, the orbital
// energies, the Mulliken charges, the dipole and the energy.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/plot_files.h"

namespace orbitals {

struct FchkSummary {
  std::string title;                // the first line, trimmed
  std::vector<qm::PlotAtom> atoms;  // Å
  int alphaElectrons = 0, betaElectrons = 0, basisFunctions = 0;
  std::vector<double> alphaEnergies, betaEnergies;  // hartree, orbital i at index i - 1
  int charge = 0, multiplicity = 0;                 // 0 multiplicity: the file gives none
  std::vector<double> mulliken;                     // by atom from index 0; empty when absent
  bool dipoleRead = false;
  double dipole[4] = {0, 0, 0, 0};  // x, y, z, total in Debye
  bool energyRead = false, scfEnergyRead = false;
  double energy = 0, scfEnergy = 0;  // "Total Energy" and "SCF Energy", hartree
};

// Throws model::FileError when the file cannot be read and model::ParseError (file and line)
// on a malformed section or when the atoms or their coordinates are missing.
FchkSummary readFchk(const std::string& path);

}  // namespace orbitals
