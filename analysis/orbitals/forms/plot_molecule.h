// The molecule of a plot source (for010, a checkpoint file) committed to the main molecule: the
// plot window replaces the atoms and keeps the results it shows beside them.
#pragma once

#include <vector>

#include "engines/qm/plot_files.h"

namespace orbitals {

// Replaces the main molecule by `atoms` (model::storeMolecule: the element and its symbol, "X"
// for a number the element table lacks, no bonds), keeping the title, charge, saved state and
// the results the plot shows (orbitals, excitations, dipole); the charges, normal modes,
// shieldings and cell too when the atoms are the molecule's own, element for element.
void storePlotMolecule(const std::vector<qm::PlotAtom>& atoms);

}  // namespace orbitals
