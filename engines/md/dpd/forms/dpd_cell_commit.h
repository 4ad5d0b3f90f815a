// The window's side of the DPD cell builder: the cell made into the main molecule.
#pragma once

#include <functional>
#include <vector>

#include "engines/md/dpd/dpd_cell.h"

namespace dpd {

// Replaces the main molecule by MakeDPDCell's cell: the beads and their bonds, the periodic MD
// cell, and the backbone 1 .. N when no polymer branches. A refused polymer or density throws
// MakeDPDCell's std::invalid_argument with the molecule as it was.
void BuildDPDCell(const std::vector<TDPDPolymer>& polymers, double density,
                  const std::function<double()>& uniform);

}  // namespace dpd
