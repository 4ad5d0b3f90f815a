// The checks the keyword dialog runs before it keeps its settings or starts a run, and the
// constant-mu target that the relative-potential button computes.
#pragma once

#include <string>

#include "engines/solid/qe_params.h"
#include "fileio/molecule_data.h"

namespace solid {

struct QEAttributeTables;

// The k-point lines fit the kind: "Automatic" one line of 6 fields, "Cartesian(2pi/a)" and
// "Crystal" at least one line with 4 fields each, "Gamma" anything. Blank lines do not count;
// fields are separated by blanks only (a tab belongs to its field).
bool IsValidKpoints(const TQEParams& params);

// The message of the first check that fails, in the dialog's order; empty when all pass.
// molecule: the model the run is for; cellExists: a simulation cell is set for it; japanese:
// the messages that have a Japanese text give it; pseudoDir: the folder of the tables' files.
std::string QEStartRefusal(const TQEParams& params, const TQECtrl& ctrl,
                           const QEAttributeTables& attributes, const std::string& pseudoDir,
                           const fileio::MoleculeData& molecule, bool cellExists, bool japanese);

// The target Fermi energy (Ry) for a reference Fermi energy (eV) and a relative potential
// (V), as the dialog's box receives it: ten characters, five decimals, right-aligned.
std::string RelativePotentialTarget(double fermiEv, double volts);

}  // namespace solid
