/*
 * Holds the cell's global state and carries its shown corners across edits through a saved copy
 * and a separately noted origin.
 */
#include "model/store_cell.h"

namespace model {

bool MDCellSet = false;
TVector3 MDCellOrigin{};
std::array<TVector3, 3> MDCellVectors{};
std::array<std::string, 3> MDCellPeriodic{"p", "p", "p"};
CellCorners CellCorner{};
CellCorners CellCornerSaved{};
TVector3 CellOriginSaved{};
std::vector<int> MonomerBackbone;

void MakeCellCorners() {
  CellCorner = cellCorners({MDCellSet, MDCellOrigin, MDCellVectors, MDCellPeriodic});
}

void SaveShownCellCorners() {
  if (MDCellSet) CellCornerSaved = CellCorner;
}

void LoadShownCellCorners() {
  if (MDCellSet) CellCorner = CellCornerSaved;
}

void SaveShownCellOrigin() {
  // Reads the kept copy, not CellCorner, so SaveShownCellCorners must run first.
  if (MDCellSet) CellOriginSaved = CellCornerSaved[0][0][0];
}

void ShiftShownCellToSavedOrigin() {
  if (!MDCellSet) return;
  // Noted minus kept: noted x 2 and kept x 5 shift the corners by -3, and again on a repeated
  // call.
  const TVector3 d = CellOriginSaved - CellCornerSaved[0][0][0];
  for (auto& plane : CellCorner)
    for (auto& row : plane)
      for (TVector3& corner : row) corner += d;
}

}  // namespace model
