// The molecule of a plot source (for010, a checkpoint file) committed to the main molecule: the
// plot window replaces only the atoms and keeps the results it shows beside them.
#pragma once

#include <vector>

#include "engines/qm/plot_files.h"

namespace orbitals {

// Replaces the store's atoms by `atoms` (positions into AtomCoord and AtomX..Z, the element
// and its symbol, "X" for a number the element table lacks) and drops the bonds.
void storePlotMolecule(const std::vector<qm::PlotAtom>& atoms);

}  // namespace orbitals
