// The MOPAC listing and input read back: ESP and Mulliken charges and the dipole, the
// normal modes of a FORCE run, and the head and parameter lines of another input. Each
// reader gives a result, which the importers of the window side (forms/mopac_listing_import.h)
// apply to the main molecule only after the whole read succeeded.
#pragma once

#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace qm::mopac {

struct MopacCharges {
  std::vector<double> esp, mulliken;  // by atom from index 0; empty when not read
  bool espRead = false, mullikenRead = false;
  bool dipoleRead = false;
  double dipole[4] = {0, 0, 0, 0};  // x, y, z, total in Debye
};

// Reads the charge tables and dipoles of a listing for the given atom symbols (the store's
// atoms in order). An ESP table whose symbols differ from them ends the reading there, with
// what came before kept. "XX" dummy atoms and "Tv" translation vectors have no line and get 0.
// Throws model::FileError, or model::ParseError (file and line) on a table cut short or a value
// that is no number.
MopacCharges readMopacCharges(const model::ReadInput& input,
                              const std::vector<std::string>& symbols);
// The charges and dipole of the listing beside an archive, as the central reader hands them to
// its commit.
struct MopacListingCharges {
  MopacCharges charges;
};
// The central reader's archive: its final geometry and, when "<B>.out" lies beside it, that
// listing's charges and dipole as the output. Both files are read before the store changes.
// Throws as readMopacInputFile and readMopacCharges.
fileio::FormatReadResult mopacArchiveResult(const std::string& path);

// The heats of formation a listing (or an archive) prints, kcal/mol.
struct MopacHeats {
  // "FINAL HEAT OF FORMATION =" of each job of the listing (a listing may hold several), in
  // order.
  std::vector<double> finals;
  // The potential energy of each point of an IRC or DRC path, in order; empty for other runs.
  std::vector<double> path;
  // The listing's heat: its last job's final heat; where none is printed (FORCE, IRC and DRC
  // runs) the last "HEAT OF FORMATION =": that of the geometry the run started from, or
  // an archive's; where neither stands, a path's first point.
  double heat = 0;
  bool heatRead = false;
};
// Throws model::FileError, or model::ParseError (file and line) on a heat that is no number.
MopacHeats readMopacHeats(const model::ReadInput& input);

struct ForceAtom {
  std::string symbol;          // the element table's symbol when the listing gave an atomic number
  double x = 0, y = 0, z = 0;  // Å
};

struct MopacForce {
  std::vector<ForceAtom> atoms;
  int vibCount = 0;
  std::vector<double> freq, ir;  // cm-1 and the transition dipole, by mode from index 1
  // Displacements [atom][mode], both from index 1.
  std::vector<std::vector<double>> vecX, vecY, vecZ;
};

// Reads the FORCE part of a listing: the orientation, the normal coordinates and the IR
// intensities, from MOPAC 6/7 listings ("ROOT NO.", "T-DIPOLE") and from newer ones ("Root
// No.", "TRANSITION DIPOLE"). The translations and rotations at the end of the mode list are
// cut. No atoms gives an empty result. Throws model::FileError, or model::ParseError (file
// and line) on a value that is no number or a mode table cut short.
MopacForce readMopacForce(const model::ReadInput& input);
// The molecule of a FORCE listing: its orientation's atoms (elements by their symbols) under
// `title`, which the listing does not give.
fileio::MoleculeData mopacForceMolecule(const MopacForce& force, const std::string& title);
// The charge and multiplicity a listing's keyword box names ("CHARGE ON SYSTEM = -1",
// "TRIPLET    - SPIN STATE DEFINED AS A TRIPLET"): 0 and 0 (the lowest) when it names none.
struct MopacSpinState {
  int charge = 0;
  int multiplicity = 0;
};
// Throws model::FileError.
MopacSpinState readMopacSpinState(const std::string& path);

struct MopacParameters {
  std::string head;   // comment lines, keyword line and title lines; the last without CR LF
  std::string title;  // the last title line, trimmed
  std::string tail;   // the lines after the geometry up to the second empty line
};
// The head and the parameter block of a MOPAC input. Throws model::FileError.
MopacParameters readMopacParameters(const model::ReadInput& input);

}  // namespace qm::mopac
