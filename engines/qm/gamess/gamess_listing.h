// The GAMESS and Firefly listing reader: one pass over a .out or .log into a result that
// holds the last geometry, the echoed input, charges, dipole, excited states, shieldings,
// frequencies, orbitals and the FMO tables. Nothing of the program is touched; the import
// applies the result.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/gamess/gamess_fmo.h"
#include "engines/qm/output_import.h"
#include "engines/qm/plot_files.h"
#include "fileio/spin_state.h"
#include "model/read_input.h"

namespace qm::gamess {

inline constexpr int kMaxExcitedStates = 2000;
inline constexpr int kMaxShieldings = 5000;
inline constexpr int kMaxModes = 30000;
// Bohr in Å as the listings' coordinate blocks are converted: the value the listings' bohr
// blocks have always been read with, kept so that a listing read gives the same coordinates.
inline constexpr double kListingBohr = 0.5291772108;  // not model::kBohrInAngstrom, see above
// IR intensities in Debye²/(amu Å²) to km/mol.
inline constexpr double kIrToKmPerMol = 42.255;

struct GamessListing {
  int status = 0;  // -1 no orbital table or no occupied count, 1 a basis-function count, else 0

  int coordinateBlocks = 0;
  std::vector<PlotAtom> atoms;       // of the last coordinate block, Å
  std::vector<std::string> symbols;  // as the block names them (the element's when charged)

  bool echoRead = false;
  std::string keywordText;  // the echoed cards up to the atom block, CR LF between lines
  std::string afterEnd;     // the cards after the atoms' $END, CR LF after each
  std::string title;        // the title line of the echoed $DATA, trimmed
  fileio::SpinState spin;   // the run summary's charge and multiplicity

  bool chargesRead = false;
  std::vector<double> mulliken, lowdin;  // by atom from index 0
  bool dipoleRead = false;
  double dipole[4] = {0, 0, 0, 0};  // x, y, z, total in Debye

  int excCount = 0;  // the last state number seen
  std::vector<double> excTransition = std::vector<double>(kMaxExcitedStates + 1, 0.0);  // nm
  std::vector<double> excStrength = std::vector<double>(kMaxExcitedStates + 1, 0.0);

  bool nmrRead = false;
  std::string nmrLabel;
  std::vector<double> nmrShield;  // ppm, by nucleus from index 0

  bool vibrationsRead = false;
  int vibCount = 0, irCount = 0, ramanCount = 0;
  std::vector<double> freq, ir, raman;  // by mode from index 1; cm-1, km/mol, Raman activity
  std::vector<std::vector<double>> vecX, vecY, vecZ;  // [atom][mode], both from 1

  std::string basisLabel;  // empty, "OTHERS" or a name such as "6-31+G**"
  int nbasis = 0, homo = 0, homob = 0;
  bool betaflag = false;
  std::vector<double> moEnergy, moEnergyBeta;  // hartree, by orbital from 1
  CoefficientTable alpha, beta;
  int ni = 0, nj = 0, nib = 0, njb = 0;
  int neigen1 = 0, neigen2 = 0, neigenb1 = 0, neigenb2 = 0;

  FmoData fmo;

  std::vector<std::string> debugLines;  // what the read notes for the debug log
};

// Reads `path`. Throws model::FileError when it cannot be opened and model::ParseError (file
// and line) on a malformed number or an index beyond its table: a state number above 2000,
// an orbital or basis-function number above the basis-function count, a basis-function count
// whose orbital rows the file is too short to hold, a fragment count whose pair tables it is
// too short to hold. The coefficient tables grow with the orbitals the listing prints.
GamessListing readGamessListing(const model::ReadInput& input);

// The basis label of the option text (the "BASIS OPTIONS" lines, blanks removed).
std::string gamessBasisLabel(const std::string& options);

// The orbital-plot files of a read.
PlotFilesInput plotFilesOf(const GamessListing& listing);

}  // namespace qm::gamess
