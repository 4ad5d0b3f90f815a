// What the cube generation and File > Open need of a Gaussian formatted checkpoint file: the
// molecule with its charge and multiplicity, the electron and basis counts, the orbital
// energies, the Mulliken charges, the dipole and the energy.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/plot_files.h"
#include "fileio/text_fields.h"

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

// A section line: the name in columns 1-40, the type letter in column 44, "N=" in columns
// 48-49 for an array, then the value or the count. An empty name for a data line.
struct FchkSection {
  std::string name;
  char type = ' ';
  bool array = false;
  std::string value;
};
FchkSection fchkSection(const std::string& line);

// What the values of an array may be: from low to high, with `whole` integers only; `what`
// names such a value in the refusal ("an atomic number from 0 to 118").
struct FchkRange {
  double low, high;
  bool whole;
  const char* what;
};
// Atomic numbers, with 0 for Gaussian's ghost atoms.
extern const FchkRange kFchkAtomicNumbers;
// Coordinates in bohr: far beyond any molecule, and within what a grid's index can count.
extern const FchkRange kFchkCoordinates;
// Counts of the file's single-value entries (electrons, basis functions, orbitals).
inline constexpr int kFchkMaxCount = 10000000;

// The `count` numbers of the array `name` that follow its section line; with `range`, a value
// outside it is refused at its line.
std::vector<double> fchkReals(fileio::LineSource& in, int count, const std::string& name,
                              const FchkRange* range = nullptr);

// Throws model::FileError when the file cannot be read and model::ParseError (file and line)
// on a malformed section or when the atoms or their coordinates are missing.
FchkSummary readFchk(const std::string& path);

}  // namespace orbitals
