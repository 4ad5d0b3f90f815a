// The wavefunction of a Gaussian formatted checkpoint file: its own shells and exponents and
// the orbital coefficients, for grids made without the basis-set library.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "analysis/cubegen/basis_set.h"
#include "engines/qm/plot_files.h"

namespace cubegen {

struct FchkWavefunction {
  std::vector<qm::PlotAtom> atoms;  // Å
  std::vector<double> charges;      // of the nuclei: less than their atomic numbers under an ECP
  BasisSet basis;                   // Gaussian's order, bohr
  int alphaElectrons = 0, betaElectrons = 0;
  int orbitalCount = 0;  // per spin
  std::vector<double> alpha,
      beta;  // orbital 1's coefficients, then orbital 2's, ...; beta empty when restricted
  // The density matrices the file keeps ("Total MP2 Density", "Spin SCF Density", ...), by
  // name, as its lower triangles row by row.
  std::map<std::string, std::vector<double>> densities;
};

// Throws model::FileError when missing and model::ParseError (file and line) when a section
// is malformed or the shells, atoms or alpha coefficients are missing or do not agree.
FchkWavefunction readFchkWavefunction(const std::string& path);

}  // namespace cubegen
