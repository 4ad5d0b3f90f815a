// The corners of an MD cell, the eight points the view draws its edges between.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "model/molecule_data.h"
#include "model/vector3.h"

namespace model {

// The eight corners [i][j][k] = origin + i a + j b + k c.
using CellCorners = std::array<std::array<std::array<TVector3, 2>, 2>, 2>;
// Corner n (0 .. 7) as the scene files and the drawings number them: bit 2 of n is its step
// along a, bit 1 along b, bit 0 along c, so n = 4i + 2j + k.
inline const TVector3& numberedCorner(const CellCorners& corners, int n) {
  return corners[static_cast<std::size_t>(n >> 2)][static_cast<std::size_t>((n >> 1) & 1)]
                [static_cast<std::size_t>(n & 1)];
}
// The corners of `cell` in the frame its origin and vectors are given in.
CellCorners cellCorners(const MoleculeCell& cell);
// The cell the corners are of, in their frame: origin corner [0][0][0], a, b and c the edges to
// [1][0][0], [0][1][0] and [0][0][1]; a cell that is set, with the boundaries given.
MoleculeCell cellOfCorners(const CellCorners& corners, const std::array<std::string, 3>& periodic);
// Points given beside the corners `shown` (the cell's corners as the view has turned and
// shifted them with the atoms) taken into the frame the cell's own origin and vectors are in,
// each keeping its fractional place in the cell: what a file that holds the cell as stored
// must hold its atoms in. Without a cell, with corners still where the cell puts them, or with
// corners that span no volume, the points stay as they are.
std::vector<TVector3> inCellFrame(std::vector<TVector3> points, const CellCorners& shown,
                                  const MoleculeCell& cell);

}  // namespace model
