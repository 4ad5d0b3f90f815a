// The NWChem output reader: one pass over an output into a result (input deck, geometry,
// charges, dipole, excitations, shieldings, vibrations, orbitals), applied to the main molecule
// and the orbital-plot files only when the whole read succeeded.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/plot_files.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"

namespace qm::nwchem {

struct NWChemOutput {
  int status = 0;  // 1 when the basis function count was read; -1 without one
  bool deckRead = false;
  std::string keywordText;  // the echoed deck without its geometry body, CR LF after each line

  int geometryCount = 0;  // the "Output coordinates" blocks seen; the last one is kept
  std::vector<fileio::MoleculeAtom> atoms;  // Å, the engine's frame

  bool mullikenRead = false;
  std::vector<double> mulliken;  // by atom from index 0
  bool dipoleRead = false;
  double dipole[4] = {0, 0, 0, 0};  // x, y, z, total in Debye

  int excCount = 0;                                // the last root number seen
  std::vector<double> excWavelength, excStrength;  // nm and oscillator strength, index = root

  bool nmrRead = false;
  std::string nmrLabel;
  std::vector<double> nmrShield;  // ppm, by nucleus from index 0

  bool vibrationsRead = false;
  int vibCount = 0, irCount = 0, ramanCount = 0;
  std::vector<double> freq, ir, raman;  // by mode from index 1 (cm-1, km/mol, Raman activity)
  std::vector<std::vector<double>> vecX, vecY, vecZ;  // [atom][mode], both from index 1

  int homo = 0, homob = 0, nbasis = 0;
  bool betaflag = false;
  std::string basisLabel;                      // empty, "OTHERS" or a library name such as "6-31G*"
  int alphaLast = 0, betaLast = 0;             // the last orbital number of each spin
  int alphaRows = 0, betaRows = 0;             // nbasis when each analysis was read
  std::vector<double> moEnergy, moEnergyBeta;  // hartree, by orbital from 1
  CoefficientTable alpha, beta;
};

// Reads `path`. Throws model::FileError when it cannot be opened and model::ParseError (file
// and line) on a number that does not convert, an orbital or basis function beyond the basis
// function count, a root number beyond 2000, or a file that ends inside a block.
NWChemOutput readNWChemOutput(const std::string& path);

// The input-deck echo from the line after its header up to the closing rule: the lines
// without the geometry body (its GEOMETRY and END lines kept), CR LF after each.
std::string readDeckEcho(fileio::LineSource& in);
// The atom lines of an "Output coordinates" block, from the line after its header.
std::vector<fileio::MoleculeAtom> readGeometryBlock(fileio::LineSource& in);
// The element of an atom tag: the symbol it names ignoring case, else the one its leading
// letters name ("O1", "H_a"), else 0.
int elementOfTag(const std::string& tag);
// The basis label of a library name ("6-31++g**" gives "6-31++G**"); "OTHERS" when unknown.
std::string basisLabelOf(const std::string& name);

// The orbital-plot files of a read.
PlotFilesInput plotFilesOf(const NWChemOutput& out);

}  // namespace qm::nwchem
