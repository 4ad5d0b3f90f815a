// What the cube generation needs of a Gaussian formatted checkpoint file: the molecule, the
// electron and basis counts and the orbital energies.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/plot_files.h"
#include "fileio/text_fields.h"

namespace orbitals {

struct FchkSummary {
  std::vector<qm::PlotAtom> atoms;  // Å
  int alphaElectrons = 0, betaElectrons = 0, basisFunctions = 0;
  std::vector<double> alphaEnergies, betaEnergies;  // hartree, orbital i at index i - 1
};

// A section line: the name in columns 1-40, the type letter in column 44, "N=" in columns
// 48-49 for an array, then the value or the count. An empty name for a data line.
struct FchkSection {
  std::string name;
  char type = ' ';
  bool array = false;
  std::string value;
};
FchkSection fchkSection(const std::string& line);

// The `count` numbers of the array `name` that follow its section line.
std::vector<double> fchkReals(fileio::LineSource& in, int count, const std::string& name);

// Throws model::FileError when the file cannot be read and model::ParseError (file and line)
// on a malformed section or when the atoms or their coordinates are missing.
FchkSummary readFchk(const std::string& path);

}  // namespace orbitals
