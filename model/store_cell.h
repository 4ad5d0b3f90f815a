// The main molecule's MD cell and the backbone list of a monomer, which the structure files
// carry beside the atoms: fields of the store's molecule, which a read replaces
// (storeMolecule), the molecule taken out carries (moleculeFromStore) and an edit keeps.
// Headless code is handed the cell as a value (MoleculeCell), never these.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/md_cell.h"
#include "model/vector3.h"

namespace model {

// True while the molecule has an MD cell.
extern bool MDCellSet;
// Origin of the cell (Å).
extern TVector3 MDCellOrigin;
// The edge vectors a, b, c (Å).
extern std::array<TVector3, 3> MDCellVectors;
// The boundary of each axis a, b, c: "p" periodic, "f" fixed, any other word none.
extern std::array<std::string, 3> MDCellPeriodic;

// The eight corners as shown: they start in the molecule's frame and then turn and shift with
// the display coordinates (AtomX, AtomY, AtomZ), so that they always lie in the frame the atoms
// are drawn in.
extern CellCorners CellCorner;
// The corners kept across an edit that recomputes the atom positions, and corner [0][0][0]
// of that copy at the start of a partial move.
extern CellCorners CellCornerSaved;
extern TVector3 CellOriginSaved;
// CellCorner from MDCellOrigin and MDCellVectors, in the molecule's frame.
void MakeCellCorners();
// The shown corners kept before an edit that recomputes the atoms, and put back after it
// (nothing without a cell).
void SaveShownCellCorners();
void LoadShownCellCorners();
// Corner [0][0][0] of the kept corners noted at the start of a partial move, and the shown
// corners shifted by how far the kept ones moved from it since (nothing without a cell).
void SaveShownCellOrigin();
void ShiftShownCellToSavedOrigin();

// The 1-based atom numbers of a monomer's backbone, in backbone order.
extern std::vector<int> MonomerBackbone;

}  // namespace model
