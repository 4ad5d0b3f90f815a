#include "model/md_cell.h"

#include <cmath>
#include <cstddef>
#include <vector>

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

std::vector<TVector3> inCellFrame(std::vector<TVector3> points, const CellCorners& shown,
                                  const MoleculeCell& cell) {
  // Corners the view never moved leave the points' bits alone, so such files stay as written.
  if (!cell.set || shown == cellCorners(cell)) return points;
  const TVector3& o = shown[0][0][0];
  const TVector3 a = shown[1][0][0] - o, b = shown[0][1][0] - o, c = shown[0][0][1] - o;
  const TVector3 bc = TVector3::OuterProd(b, c), ca = TVector3::OuterProd(c, a),
                 ab = TVector3::OuterProd(a, b);
  const double volume = a * bc;
  if (!std::isfinite(volume) || std::fabs(volume) < 1e-9) return points;
  const auto own = [&cell](std::size_t k) {
    return TVector3{cell.vectors[k][0], cell.vectors[k][1], cell.vectors[k][2]};
  };
  const TVector3 origin{cell.origin[0], cell.origin[1], cell.origin[2]};
  for (TVector3& p : points) {
    const TVector3 d = p - o;
    p = origin + own(0) * (d * bc / volume) + own(1) * (d * ca / volume) +
        own(2) * (d * ab / volume);
  }
  return points;
}

}  // namespace model
