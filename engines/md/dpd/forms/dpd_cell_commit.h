// The window's side of the DPD cell builder: the cell made into the main molecule, and the
// bead pseudo-elements put into the element table.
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

// Puts BeadElementEntries() into the element table: their colours and radius, and the symbols
// of those that have one.
void applyBeadElements();

}  // namespace dpd
