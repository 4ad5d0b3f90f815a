#include "mdtools/cell_box.h"

#include <algorithm>
#include <cmath>

namespace mdtools {

CellBox cellBoxOf(const fileio::MoleculeCell& cell) {
  const auto& o = cell.origin;
  const auto& v = cell.vectors;
  CellBox box;
  // The cell is kept in LAMMPS's restricted triclinic form: a along x, b in the xy plane, so the
  // tilts are b's x and c's x and y components.
  box.lo = {o.x, o.y, o.z};
  box.hi = {o[0] + v[0][0], o[1] + v[1][1], o[2] + v[2][2]};
  box.xy = v[1][0];
  box.xz = v[2][0];
  box.yz = v[2][1];
  return box;
}

fileio::MoleculeCell cellOfBox(const CellBox& box) {
  fileio::MoleculeCell cell;
  cell.set = true;
  cell.origin = {box.lo[0], box.lo[1], box.lo[2]};
  cell.vectors = {{{box.hi[0] - box.lo[0], 0, 0},
                   {box.xy, box.hi[1] - box.lo[1], 0},
                   {box.xz, box.yz, box.hi[2] - box.lo[2]}}};
  // A box set here is periodic on all three axes.
  cell.periodic = {"p", "p", "p"};
  return cell;
}

bool axisWithoutTilt(const CellBox& box, int axis) {
  // Tilts below 1e-5 are round-off of a box that was built orthogonal.
  auto zero = [](double t) { return std::fabs(t) < 1e-5; };
  switch (axis) {
    case 0:
      return zero(box.xy) && zero(box.xz);
    case 1:
      return zero(box.xy) && zero(box.yz);
    default:
      return zero(box.xz) && zero(box.yz);
  }
}

CellBox boundingCellBox(const fileio::MoleculeData& m, double margin) {
  CellBox box;
  if (!m.atoms.empty()) {
    const fileio::MoleculeAtom& first = m.atoms.front();
    box.lo = {first.x, first.y, first.z};
    box.hi = box.lo;
    for (const fileio::MoleculeAtom& a : m.atoms) {
      const double p[] = {a.x, a.y, a.z};
      for (int k = 0; k < 3; ++k) {
        box.lo[static_cast<std::size_t>(k)] = std::min(box.lo[static_cast<std::size_t>(k)], p[k]);
        box.hi[static_cast<std::size_t>(k)] = std::max(box.hi[static_cast<std::size_t>(k)], p[k]);
      }
    }
  }
  for (int k = 0; k < 3; ++k) {
    box.lo[static_cast<std::size_t>(k)] -= margin;
    box.hi[static_cast<std::size_t>(k)] += margin;
  }
  return box;
}

CellBox expandedCellBox(CellBox box, int axis, double width, bool aboutCentre) {
  const auto k = static_cast<std::size_t>(axis);
  if (aboutCentre) {
    box.lo[k] -= width / 2;
    box.hi[k] += width / 2;
  } else {
    box.hi[k] += width;
  }
  return box;
}

}  // namespace mdtools
