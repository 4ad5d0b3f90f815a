// The corners of an MD cell, the eight points the view draws its edges between.
#pragma once

#include <array>
#include <cstddef>
#include <string>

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

}  // namespace model
