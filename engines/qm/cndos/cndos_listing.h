// The CNDO/S listing (.lst): the input echo, excitation energies and oscillator strengths
// for the UV-Vis window, Mulliken charges, dipole, the number of occupied orbitals and the
// geometry, and its plot files. The window side (forms/cndos_listing_import.h) puts a listing
// into the main molecule.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/plot_files.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"
#include "model/read_input.h"

namespace qm::cndos {

inline constexpr int kMaxExcitations = 1000;
// The coefficient tables take three times the occupied orbitals squared; beyond this count
// a listing is refused rather than let a damaged count claim gigabytes.
inline constexpr int kMaxOccupied = 1000;

struct CndosExcitation {
  double wavelength = 0;  // nm
  double strength = 0;    // oscillator strength
};

struct CndosListing {
  std::string echo;     // the input head as the listing echoes it, lines joined by CR LF
  std::string percent;  // the " %" lines, trimmed, CR LF after each
  std::vector<CndosExcitation> excitations;  // at most 1000, the first ones
  std::vector<double> mulliken;              // by atom from index 0; empty when not read
  bool dipoleRead = false;
  double dipole[4] = {0, 0, 0, 0};  // x, y, z, total in Debye
  int occupied = 0;                 // 0 when the listing does not say
  bool geometryRead = false;
  std::vector<PlotAtom> atoms;  // of the last geometry block
  std::vector<std::string> symbols;

  // The orbital section. The tables hold three times the occupied orbitals in rows and
  // columns; a listing that needs more is refused with a ParseError.
  bool orbitalsRead = false;               // the section was there
  bool dOrbitals = false;                  // the echo asks for SPD
  bool openShell = false;                  // a beta part followed
  CoefficientTable alpha, beta;            // [atomic-orbital row, orbital]; alpha d rows reordered
  std::vector<double> energy, energyBeta;  // hartree by orbital number, 0 .. room
  int firstOrbital = 0, firstBeta = 0;
  int alphaRows = 0, alphaOrbitals = 0, betaRows = 0, betaOrbitals = 0;
};

// Elements 1 .. 17 carry orbital exponents in the plot files; the others cannot be written.
inline constexpr int kMaxPlotElement = 17;

// The charge and multiplicity the echoed input head names (the count line's charge, SINGLET or
// TRIPLET on the method line); 0 where it names none.
fileio::SpinState cndosSpinStateOf(const std::string& echo);

// input_tmp.mgf of a listing read with orbitals. Throws std::invalid_argument for an atom
// above kMaxPlotElement.
std::string cndosMgf(const CndosListing& listing, int homo);
// The plot files of a listing (mo_preplot1.txt, for008 .. for010, input_tmp.mgf) into
// `folder`. Throws as cndosMgf and model::FileError.
void writeCndosPlotFiles(const std::string& folder, const CndosListing& listing);

// Reads a listing. `atomCount` is the count of Mulliken lines to read (the molecule's atoms).
// Throws model::FileError, and model::ParseError (file and line) on a number that is no
// number or a table cut short.
CndosListing readCndosListing(const model::ReadInput& input, int atomCount);

// The excitation table of a listing for the UV-Vis window. Throws as readCndosListing.
std::vector<CndosExcitation> ReadCNDOSSpectrum(const std::string& path);

// The molecule of a listing read with its geometry: the last geometry block's atoms (an
// unknown element keeps the listing's symbol) under `title`, which the listing does not give.
fileio::MoleculeData cndosListingMolecule(const CndosListing& listing, const std::string& title);

}  // namespace qm::cndos
