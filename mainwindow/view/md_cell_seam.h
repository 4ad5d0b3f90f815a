// Where the MD engine hands the main view its periodic cell: the wrapping of the drawing
// coordinates into the cell and the cell the view shows. Until the MD library installs its
// own, the drawing coordinates are plain copies of the display coordinates and no cell is
// shown.
#pragma once

#include <array>
#include <functional>

#include "model/md_cell.h"
#include "model/vector3.h"

namespace view {

// The cell as the view shows it (Å, display frame).
struct ShownCell {
  bool CellShown = false;
  // The store's corners as they are drawn: [i][j][k] = origin + i a + j b + k c.
  model::CellCorners CellCorners{};
  // CellPeriodicA .. C are "p": image shifts along that axis are considered.
  std::array<bool, 3> periodic{};
  // CellVectorA .. C, unrotated; the information text takes the volume from them.
  std::array<model::TVector3, 3> CellVectors{};
};

struct MdCellSeam {
  // TMD.PackPBC: fills AtomDrawX .. Z from AtomX .. Z, wrapped into the cell as View > Pack
  // in PBC Cell says. Empty: plain copies.
  std::function<void()> PackPBC;
  // The cell shown. Empty: none.
  std::function<ShownCell()> shownCell;
};

// The process's seam; the MD library sets its members at start-up.
MdCellSeam& mdCellSeam();

// Runs the installed PackPBC, or copies the display coordinates.
void PackPBC();
ShownCell CurrentShownCell();

}  // namespace view
