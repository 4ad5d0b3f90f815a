// The corners of an MD cell, the eight points the view draws its edges between.
#pragma once

#include <array>

#include "model/molecule_data.h"
#include "model/vector3.h"

namespace model {

// The eight corners [i][j][k] = origin + i a + j b + k c.
using CellCorners = std::array<std::array<std::array<TVector3, 2>, 2>, 2>;
// The corners of `cell` in the frame its origin and vectors are given in.
CellCorners cellCorners(const MoleculeCell& cell);

}  // namespace model
