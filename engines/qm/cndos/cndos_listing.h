// The CNDO/S listing (.lst): the input echo, excitation energies and oscillator strengths
// for the UV-Vis window, Mulliken charges, dipole, the number of occupied orbitals and the
// geometry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/qm/plot_files.h"
#include "fileio/central_io.h"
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

// The excitation table of a listing for the UV-Vis window; an empty path reads MoLogFile.
// Throws as readCndosListing.
std::vector<CndosExcitation> ReadCNDOSSpectrum(const std::string& path);

// What a read tells and goes past.
using Note = std::function<void(const std::string& text)>;

// Reads MoLogFile into the main molecule: geometry (when the listing has one), charges, dipole,
// excitations, orbital energies, the echo into the keyword text and the " %" lines into the
// tail text, then writes the plot files into the current folder (a molecule with elements
// above 17 gets a note to `note` instead; the read goes on). Returns 1 when the occupied count
// was read, 0 when not, -1 when no orbital coefficients were read. Throws as readCndosListing
// with the store untouched; a listing without a geometry throws coordinateNotFound once the
// rest is stored and the plot files written.
int cndos_PrePlot0(const Note& note = fileio::noteOfRead);

// The central reader's commit of a listing opened as a file: MoLogFile := path, then the read of
// cndos_PrePlot0 (its notes to the read's progress).
void openCndosListing(const std::string& path);

// The "UV-Vis Spectra" import of a listing: MoLogFile := file, the read of cndos_PrePlot0, then
// the UV-Vis window (hooks().ShowFormUVVIS, "CNDO/S ") and, when orbitals were read, the MO
// plot window ("CNDO/S MO Plot"); a window not there throws windowNotAvailable. A listing
// without a geometry throws coordinateNotFound after the windows are shown. Returns
// cndos_PrePlot0's status. Throws as readCndosListing, MoLogFile and the molecule left as they
// were. The plot files go into the working folder, which the window makes the listing's first.
int ImportCNDOSSpectrum(const std::string& file, const Note& note = fileio::noteOfRead);

}  // namespace qm::cndos
