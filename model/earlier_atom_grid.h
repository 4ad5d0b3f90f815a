// The nearest-earlier-atom search of the Z-matrix builder, on a grid of the atoms' cells.
#pragma once

#include <functional>
#include <vector>

#include "model/vector3.h"

namespace model {

// Points 1..n (index 0 unused) sorted into cubic cells once. A search looks only at points
// of a lower index than a given one, so one grid serves the whole pass over a molecule.
class EarlierAtomGrid {
 public:
  explicit EarlierAtomGrid(const std::vector<TVector3>& points);
  // The point j < before nearest to `to` that `accept` allows (the lowest j among equally
  // near ones, as a scan from 1 upwards finds it); 0 when there is none.
  int nearest(const TVector3& to, int before, const std::function<bool(int)>& accept) const;

 private:
  int cellOf(const TVector3& p, int axis) const;
  // Scans the cells of one Chebyshev shell around (cx, cy, cz).
  void scanShell(int cx, int cy, int cz, int shell, const TVector3& to, int before,
                 const std::function<bool(int)>& accept, int& best, double& bestD) const;
  void scanCell(int x, int y, int z, const TVector3& to, int before,
                const std::function<bool(int)>& accept, int& best, double& bestD) const;

  const std::vector<TVector3>& m_points;
  TVector3 m_low;
  double m_cell = 1.0;
  int m_size[3] = {1, 1, 1};
  // Cell c holds m_members[m_start[c] .. m_start[c + 1]), in rising index order.
  std::vector<int> m_start, m_members;
};

}  // namespace model
