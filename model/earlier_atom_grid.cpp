#include "model/earlier_atom_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model {

EarlierAtomGrid::EarlierAtomGrid(const std::vector<TVector3>& points) : m_points(points) {
  const int n = static_cast<int>(points.size()) - 1;
  TVector3 high = n >= 1 ? points[1] : TVector3{};
  m_low = high;
  for (int i = 2; i <= n; ++i) {
    const TVector3& p = points[static_cast<std::size_t>(i)];
    m_low = {std::min(m_low.x, p.x), std::min(m_low.y, p.y), std::min(m_low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  const double extent[3] = {high.x - m_low.x, high.y - m_low.y, high.z - m_low.z};
  // About one point per cell, and never more cells than twice the points: a flat drawing
  // or a few far-apart fragments must not make a grid of mostly empty cells.
  const double volume = (extent[0] + 1.0) * (extent[1] + 1.0) * (extent[2] + 1.0);
  m_cell = std::max(1.0, std::cbrt(volume / std::max(n, 1)));
  const auto cells = [&] {
    double total = 1.0;
    for (int axis = 0; axis < 3; ++axis) total *= std::floor(extent[axis] / m_cell) + 1.0;
    return total;
  };
  while (cells() > 2.0 * n + 8.0) m_cell *= 1.25;
  for (int axis = 0; axis < 3; ++axis)
    m_size[axis] = static_cast<int>(std::floor(extent[axis] / m_cell)) + 1;
  const std::size_t total = static_cast<std::size_t>(m_size[0]) * m_size[1] * m_size[2];
  std::vector<int> cellOfPoint(static_cast<std::size_t>(n) + 1, 0);
  m_start.assign(total + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const TVector3& p = points[static_cast<std::size_t>(i)];
    // Cells are numbered with x fastest, then y, then z. Each count goes one slot up, so that the
    // running sum below leaves every cell's first index in m_start.
    const std::size_t c =
        (static_cast<std::size_t>(cellOf(p, 2)) * m_size[1] + cellOf(p, 1)) * m_size[0] +
        cellOf(p, 0);
    cellOfPoint[static_cast<std::size_t>(i)] = static_cast<int>(c);
    ++m_start[c + 1];
  }
  for (std::size_t c = 0; c < total; ++c) m_start[c + 1] += m_start[c];
  m_members.resize(static_cast<std::size_t>(std::max(n, 0)));
  std::vector<int> fill(m_start.begin(), m_start.end() - 1);
  // In point order, so each cell lists its points by rising number: scanCell stops at `before` on
  // that.
  for (int i = 1; i <= n; ++i)
    m_members[static_cast<std::size_t>(
        fill[static_cast<std::size_t>(cellOfPoint[static_cast<std::size_t>(i)])]++)] = i;
}

int EarlierAtomGrid::cellOf(const TVector3& p, int axis) const {
  const double v = axis == 0 ? p.x - m_low.x : axis == 1 ? p.y - m_low.y : p.z - m_low.z;
  return std::clamp(static_cast<int>(std::floor(v / m_cell)), 0, m_size[axis] - 1);
}

void EarlierAtomGrid::scanCell(int x, int y, int z, const TVector3& to, int before,
                               const std::function<bool(int)>& accept, int& best,
                               double& bestD) const {
  const std::size_t c = (static_cast<std::size_t>(z) * m_size[1] + y) * m_size[0] + x;
  for (int k = m_start[c]; k < m_start[c + 1]; ++k) {
    const int j = m_members[static_cast<std::size_t>(k)];
    if (j >= before) break;
    if (!accept(j)) continue;
    const double d = (m_points[static_cast<std::size_t>(j)] - to).Norm2();
    // On equal distance the lower number wins, whatever order the cells come in.
    if (d < bestD || (d == bestD && j < best)) {
      bestD = d;
      best = j;
    }
  }
}

void EarlierAtomGrid::scanShell(int cx, int cy, int cz, int shell, const TVector3& to, int before,
                                const std::function<bool(int)>& accept, int& best,
                                double& bestD) const {
  const int x0 = std::max(cx - shell, 0), x1 = std::min(cx + shell, m_size[0] - 1);
  const int y0 = std::max(cy - shell, 0), y1 = std::min(cy + shell, m_size[1] - 1);
  const int z0 = std::max(cz - shell, 0), z1 = std::min(cz + shell, m_size[2] - 1);
  for (int z = z0; z <= z1; ++z) {
    const bool zFace = std::abs(z - cz) == shell;
    for (int y = y0; y <= y1; ++y) {
      const bool face = zFace || std::abs(y - cy) == shell;
      if (face) {
        for (int x = x0; x <= x1; ++x) scanCell(x, y, z, to, before, accept, best, bestD);
      } else {
        // Between the faces only the two end cells in x lie on the shell.
        if (cx - shell >= 0) scanCell(cx - shell, y, z, to, before, accept, best, bestD);
        if (shell > 0 && cx + shell < m_size[0])
          scanCell(cx + shell, y, z, to, before, accept, best, bestD);
      }
    }
  }
}

int EarlierAtomGrid::nearest(const TVector3& to, int before,
                             const std::function<bool(int)>& accept) const {
  int best = 0;
  double bestD = std::numeric_limits<double>::max();
  const int cx = cellOf(to, 0), cy = cellOf(to, 1), cz = cellOf(to, 2);
  const int widest = std::max({m_size[0], m_size[1], m_size[2]});
  for (int shell = 0; shell < widest; ++shell) {
    scanShell(cx, cy, cz, shell, to, before, accept, best, bestD);
    // Every point of a farther shell lies at least `shell` cells away along one axis.
    const double reach = shell * m_cell;
    if (best != 0 && bestD < reach * reach) break;
  }
  return best;
}

}  // namespace model
