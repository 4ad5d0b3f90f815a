#include "model/md_cell.h"

#include <cstddef>

namespace model {

CellCorners cellCorners(const MoleculeCell& cell) {
  const auto& v = cell.vectors;
  CellCorners corners{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const auto at = [&](int axis) {
          const auto a = static_cast<std::size_t>(axis);
          return cell.origin[a] + i * v[0][a] + j * v[1][a] + k * v[2][a];
        };
        corners[i][j][k] = {at(0), at(1), at(2)};
      }
  return corners;
}

}  // namespace model
