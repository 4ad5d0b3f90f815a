// The Gaussian output reader: one pass over a .log/.out into a result, applied to the main
// molecule and the orbital-plot files only when the whole read succeeded.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engines/qm/plot_files.h"
#include "fileio/text_fields.h"
#include "model/read_input.h"

namespace qm::gaussian {

// Gaussian's own status of a read.
enum LogStatus : int {
  kNoOrbitals = -1,    // no orbital coefficients (also the keyword-only read)
  kNoBasisPrint = -2,  // orbitals without the AO basis print ("gfprint" missing)
  kOrbitalsRead = 1,   // orbitals and the AO basis print
};

struct LogExcitation {
  double wavelength = 0;  // nm
  double strength = 0;    // oscillator strength
};

struct GaussianLog {
  int status = kNoOrbitals;
  bool headerRead = false;  // false when the file ended before the header did: nothing to use
  std::string keywordText;  // Link 0, route (wrapped at 50), title and charge line
  bool chargeRead = false;
  int charge = 0, multiplicity = 1;

  // The last accepted orientation block; element indexes -1 and -2 stored as 111 and 109.
  bool orientationFound = false;
  std::vector<PlotAtom> atoms;

  std::vector<double> mulliken, spin, esp;  // by atom from index 0; empty when not read
  bool mullikenRead = false, spinRead = false, espRead = false;
  bool dipoleRead = false;
  double dipole[4] = {0, 0, 0, 0};  // x, y, z, total in Debye

  int excCount = 0;                                 // the last state number seen (at most 2000)
  std::vector<LogExcitation> states;                // index = state number, 0 .. excCount
  int transDipoleCount = 0;                         // states 1 .. 100
  std::vector<std::array<double, 4>> transDipoles;  // Debye: x, y, z, length; index = state

  bool nmrRead = false;
  std::string nmrLabel;
  std::vector<double> nmrShield;  // by nucleus from index 0 (at most 5000)

  bool vibrationsRead = false;
  int vibCount = 0;
  std::vector<double> freq, ir, raman, depolP, depolU, vcd;  // by mode from index 1
  int irCount = 0, ramanCount = 0, depolPCount = 0, depolUCount = 0, vcdCount = 0;
  // Normal-mode displacement [atom][mode], both from index 1.
  std::vector<std::vector<double>> vecX, vecY, vecZ;

  int homo = 0, homob = 0, nbasis = 0, nbsuse = 0;
  bool betaflag = false;
  bool aoBasisPrint = false;
  std::string basisLabel;
  int ni = 0, nj = 0, nib = 0, njb = 0;
  int neigen1 = 0, neigen2 = 0, neigenb1 = 0, neigenb2 = 0;
  std::vector<double> moEnergy, moEnergyBeta;  // hartree, by orbital from 1 (nbsuse + 1)
  CoefficientTable alpha, beta;

  // Cartesian coordinates of the archive entry (text as written), by atom from index 1, with
  // each atom's symbol as the entry writes it (a fragment or isotope note cut off) and the line
  // of the file its field ends on.
  int archiveCount = 0;
  std::vector<std::array<std::string, 3>> archive;
  std::vector<std::string> archiveSymbols;
  std::vector<int> archiveLines;

  std::vector<std::string> debugLines;  // what the read notes for the debug log
};

// Reads `path`. Mode 1 stops after the header (keyword text, charge line); mode 0 reads
// everything. Throws model::FileError when the file cannot be opened and model::ParseError
// (file and line) on a malformed number or an index beyond its table: more than 2000 excited
// states, more archive atoms than atoms read, orbital numbers beyond NBsUse, basis functions
// beyond NBasis. `warnings` gets the route words past the 30th, which are dropped.
GaussianLog readGaussianLog(const model::ReadInput& input, int mode,
                            const std::function<void(const std::string&)>& warnings = {});

// An atom line of an orientation block (centre, atomic number, optional type, x, y, z);
// throws model::ParseError at the reader's line when it is malformed.
PlotAtom readOrientationAtom(const fileio::LineSource& in, const std::string& line);

// The orbital-plot files of a read (the basis label, the atoms, MoHomo and the tables).
PlotFilesInput plotFilesOf(const GaussianLog& log);

// The label of a "Standard basis:" name in lower case: "6-31g(d)" gives "6-31G*", "def2svp"
// "def2-svp"; any other name is its own label ("aug-cc-pvdz", "6-311++g(3df,3pd)"), an empty
// one "OTHERS".
std::string basisLabelOf(const std::string& name);

}  // namespace qm::gaussian
