// The interface builder's cells taken from the main molecule and the stacked result put back
// into it: the window's side of TCellModel.
#pragma once

#include <string>

#include "mdtools/cell_model.h"

namespace mdtools {

// The main molecule as a cell: the MD cell when one is set, the atoms at their stored
// positions, the last charge set present (Mulliken, ESP, Löwdin, user), the bonds.
TCellModel CellModelFromStore();
// The file through the central reader into the main molecule, then CellModelFromStore into
// `into`. A file the reader refuses throws its error (model::ParseError naming file and line,
// …) with the store and `into` as they were; false when the reading was stopped.
bool ReadCellModelFromFile(const std::string& filename, TCellModel& into);
// Into the main molecule as a new molecule (model::storeMolecule: nothing of the atoms before
// stays, the title empty): the MD cell, the atoms (stored and shown positions; each label a type
// name of the element table, which gives way to its element's symbol, or a symbol), the charges
// as their set and the bonds; the view frame reset, the backbone list emptied, MolCharge and
// MoleculeChanged as they were.
void SetBackCellModel(const TCellModel& cell);

}  // namespace mdtools
