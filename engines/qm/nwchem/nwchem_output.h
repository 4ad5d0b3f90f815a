// The NWChem output reader: one pass over an output into a result (input deck, geometry,
// charges, dipole, excitations, shieldings, vibrations, orbitals), applied to the main molecule
// and the orbital-plot files only when the whole read succeeded.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engines/qm/plot_files.h"
#include "fileio/molecule_data.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "model/read_input.h"

namespace qm::nwchem {

// One step of a dynamics run: its geometry (Å, the engine's frame) and energy (hartree).
struct NWChemStep {
  std::vector<fileio::MoleculeAtom> atoms;
  double energy = 0;
};

struct NWChemOutput {
  int status = 0;     // 1 when the basis function count was read; -1 without one
  int lineCount = 0;  // the lines of the output
  // Whether the run's closing "Total times" line stands in the output: a file without it ends
  // before the run did (cut short, or the run stopped).
  bool runEnded = false;
  // The line of the molecular dynamics module's heading ("MOLECULAR DYNAMICS", its own output
  // file or its part of the run's), 0 for none.
  int dynamicsModuleLine = 0;
  bool deckRead = false;
  std::string keywordText;  // the echoed deck without its geometry body, CR LF after each line

  // The "Output coordinates" blocks seen, the last one kept; in a dynamics run the steps, the
  // last step's geometry kept.
  int geometryCount = 0;
  std::vector<fileio::MoleculeAtom> atoms;  // Å, the engine's frame
  std::vector<NWChemStep> steps;            // of a dynamics (QMD) run, from its start geometry

  // The charge and multiplicity the last SCF or DFT module printed, else those the echoed deck
  // names; 0 where neither says (neutral, the lowest multiplicity).
  int charge = 0, multiplicity = 0;

  bool energyRead = false;
  double energy = 0;  // the last "Total SCF energy" or "Total DFT energy", hartree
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

  // The core electrons each tag's core potential replaces ("Au (Gold) Replaces 60 electrons"),
  // in the order the output prints them.
  std::vector<std::pair<std::string, int>> ecpCores;

  int homo = 0, homob = 0, nbasis = 0;
  bool betaflag = false;
  std::string basisLabel;  // empty, "OTHERS" or a library name such as "6-31G*" or "LANL2DZ ECP"
  bool sphericalBasis = false;                 // pure d, f and g functions rather than Cartesian
  int alphaLast = 0, betaLast = 0;             // the last orbital number of each spin
  int alphaRows = 0, betaRows = 0;             // nbasis when each analysis was read
  std::vector<double> moEnergy, moEnergyBeta;  // hartree, by orbital from 1
  CoefficientTable alpha, beta;
};

// The charge and multiplicity from an output's lines, each line given to `take` in order: what
// the last SCF, DFT or plane-wave module printed ("Charge :", "Spin multiplicity:", the SCF
// module's charge, open shells or alpha and beta electrons, the plane-wave "total charge:" and
// electrons of each spin), else what the echoed deck names.
class SpinStateLines {
 public:
  void take(const std::string& line);
  fileio::SpinState result(const std::string& deck) const;

 private:
  std::optional<int> m_charge, m_multiplicity, m_alpha;
};

// Reads `path`. Throws model::FileError when it cannot be opened and model::ParseError (file
// and line) on a number that does not convert, an orbital or basis function beyond the basis
// function count, a root number beyond 2000, or a file that ends inside a block.
NWChemOutput readNWChemOutput(const model::ReadInput& input);

// The input-deck echo from the line after its header up to the closing rule: the lines
// without the geometry body (its GEOMETRY and END lines kept), CR LF after each.
std::string readDeckEcho(fileio::LineSource& in);
// The factor that turns the coordinates of an "Output coordinates in ..." block with this
// heading into Å (1 for angstroms, 1/1.889725989 for a.u.); nullopt for a line that is no such
// heading.
std::optional<double> geometryBlockScale(const std::string& header);
// The atom lines of an "Output coordinates" block, from the line after its header, turned
// into Å by `toAngstrom`.
std::vector<fileio::MoleculeAtom> readGeometryBlock(fileio::LineSource& in,
                                                    double toAngstrom = 1.0);
// The atoms of an "ENERGY GRADIENTS" block, from the line after its heading: coordinates in
// bohr, given in Å.
std::vector<fileio::MoleculeAtom> readGradientBlock(fileio::LineSource& in);
// The element of an atom tag (H to Og): the symbol it names ignoring case, else the one its
// leading letters name after any leading digits ("O1", "H_a", "2HW"), else 0.
int elementOfTag(const std::string& tag);
// The element of a centre of a coordinate block: 0 for a ghost ("bq...") or dummy ("X")
// centre, else the element its nuclear charge names where that is a whole number of 1 to
// 118, else its tag's.
int elementOfAtom(const std::string& tag, double charge);
// The basis label of a library name as the basis summary prints it: the plot files' own
// spelling for the names they have always known ("6-31++g**" gives "6-31++G**"), else the name
// itself ("aug-cc-pVDZ", "LANL2DZ ECP"); "OTHERS" for an empty name.
std::string basisLabelOf(const std::string& name);

// The orbital-plot files of a read.
PlotFilesInput plotFilesOf(const NWChemOutput& out);

}  // namespace qm::nwchem
