/*
 * Converts a cell between origin with edge vectors and its eight corners, and maps points from
 * moved corners back to the stored cell. inCellFrame compares the shown corners with a fresh
 * cellCorners result, then goes through fractional coordinates.
 */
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
  // Only four corners are read; the other four are taken to complete the parallelepiped.
  return {true,
          origin,
          {corners[1][0][0] - origin, corners[0][1][0] - origin, corners[0][0][1] - origin},
          periodic};
}

std::vector<TVector3> inCellFrame(std::vector<TVector3> points, const CellCorners& shown,
                                  const MoleculeCell& cell) {
  // Corners the view never moved leave the points' bits alone, so such files stay as written.
  if (!cell.set || shown == cellCorners(cell)) return points;
  const TVector3& o = shown[0][0][0];
  const TVector3 a = shown[1][0][0] - o, b = shown[0][1][0] - o, c = shown[0][0][1] - o;
  // Each product is normal to two edges, so dotting it with d isolates the share along the third.
  // With perpendicular edges 2, 3, 4, bc has length 12 and volume is 24; a point 1 along a gives
  // 12/24 = 0.5.
  const TVector3 bc = TVector3::OuterProd(b, c), ca = TVector3::OuterProd(c, a),
                 ab = TVector3::OuterProd(a, b);
  const double volume = a * bc;
  // The volume is a divisor below. A negative one, from left-handed edges, passes because its sign
  // cancels in the quotients.
  if (!std::isfinite(volume) || std::fabs(volume) < 1e-9) return points;
  for (TVector3& p : points) {
    const TVector3 d = p - o;
    p = cell.origin + cell.vectors[0] * (d * bc / volume) + cell.vectors[1] * (d * ca / volume) +
        cell.vectors[2] * (d * ab / volume);
  }
  return points;
}

}  // namespace model
