#include "model/md_cell.h"

#include <cstddef>

namespace model {

CellCorners cellCorners(const MoleculeCell& cell) {
  const auto& v = cell.vectors;
  CellCorners corners{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        // Summed axis by axis in this order, as the corners were always computed.
        const auto at = [&](int axis) {
          return cell.origin[axis] + i * v[0][axis] + j * v[1][axis] + k * v[2][axis];
        };
        corners[i][j][k] = {at(0), at(1), at(2)};
      }
  return corners;
}

MoleculeCell cellOfCorners(const CellCorners& corners, const std::array<std::string, 3>& periodic) {
  const TVector3& origin = corners[0][0][0];
  return {true,
          origin,
          {corners[1][0][0] - origin, corners[0][1][0] - origin, corners[0][0][1] - origin},
          periodic};
}

}  // namespace model
