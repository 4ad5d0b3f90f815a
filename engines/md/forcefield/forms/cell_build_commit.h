// The MD cell builder's "Build" on the main window's molecule: the solute taken from it, the
// cell put in its place.
#pragma once

#include <string>
#include <vector>

#include "engines/md/forcefield/cell_builder.h"

namespace forcefield {

// The whole "Build": StartMDCell with the main molecule's charges, then (the solute heading the
// list) its GRO system, its molecules found and kept, then BuildMDCell; the main molecule is
// then replaced by the cell with its bonds and the charge list as user charges. Atoms of
// different molecules closer than a bond are named in a warning, which comes back (none:
// empty) once the molecule was replaced. Every failure throws md::RunError with its messages
// and leaves the molecule as it was.
std::vector<std::string> BuildMDCellInStore(const std::string& file,
                                            const std::vector<TMDMol>& mols,
                                            const CellBuildSettings& settings);

}  // namespace forcefield
