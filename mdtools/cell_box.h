// The MD cell in the restricted triclinic form LAMMPS uses: an axis-aligned box from lo to hi
// and the tilt factors xy, xz, yz.
#pragma once

#include <array>

#include "fileio/molecule_data.h"

namespace mdtools {

struct CellBox {
  std::array<double, 3> lo{};
  std::array<double, 3> hi{};
  double xy = 0, xz = 0, yz = 0;
};

// The box of an MD cell (meaningful when the cell is in the restricted form).
CellBox cellBoxOf(const fileio::MoleculeCell& cell);
// The MD cell of the box: origin lo, a = (hi.x - lo.x, 0, 0), b = (xy, hi.y - lo.y, 0),
// c = (xz, yz, hi.z - lo.z), all three axes periodic.
fileio::MoleculeCell cellOfBox(const CellBox& box);
// Whether the cell may grow along axis 0, 1 or 2: no tilt involves it.
bool axisWithoutTilt(const CellBox& box, int axis);
// The bounding box of the molecule's atoms grown by `margin` on every side (the origin for no
// atoms), without tilts.
CellBox boundingCellBox(const fileio::MoleculeData& m, double margin);
// The box grown by `width` along `axis`: about its centre, or only at the high end.
CellBox expandedCellBox(CellBox box, int axis, double width, bool aboutCentre);

}  // namespace mdtools
