#include "tools/polymer/cell_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/polymer/text_utilities.h"

namespace polymer {

std::array<int, 3> CellShiftOf(const TDLSystem& system, const TDLVector& point) {
  const TDLVector f = system.CartToFrac(point);
  std::array<int, 3> shift{};
  for (int k = 0; k < 3; ++k) {
    const double cell = std::floor(f[k]);
    // A point at infinity or far off stays in a cell index an int can hold.
    shift[k] = std::isfinite(cell) ? static_cast<int>(std::clamp(cell, -1e9, 1e9)) : 0;
  }
  return shift;
}

TDLVector WrapIntoCell(const TDLVector& point, const TDLSystem& system) {
  const std::array<int, 3> shift = CellShiftOf(system, point);
  TDLVector result = point;
  for (int k = 0; k < 3; ++k) result = result - static_cast<double>(shift[k]) * system.cell[k];
  return result;
}

double PeriodicDistance(const TDLVector& p, const TDLSystem& system, const TDLVector& q) {
  const TDLVector d = WrapIntoCell(q, system) - WrapIntoCell(p, system);
  double best = Dot(d, d);
  // Boundary 2 is periodic along that axis: the neighbouring images count too.
  const auto range = [&system](int axis) { return system.boundary[axis] == 2 ? 1 : 0; };
  for (int i = -range(0); i <= range(0); ++i)
    for (int j = -range(1); j <= range(1); ++j)
      for (int k = -range(2); k <= range(2); ++k) {
        const TDLVector image = d + static_cast<double>(i) * system.cell[0] +
                                static_cast<double>(j) * system.cell[1] +
                                static_cast<double>(k) * system.cell[2];
        best = std::min(best, Dot(image, image));
      }
  return std::sqrt(best);
}

void FitIntoCell(const std::array<TDLVector, 3>& cell, TDLSystem& system, const TDLVector& origin) {
  system.origin = origin;
  system.SetCell(cell[0], cell[1], cell[2]);
  if (system.atoms.empty()) return;
  std::vector<TDLVector> f(system.atoms.size());
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = system.CartToFrac(system.atoms[i].pos);
  for (int k = 0; k < 3; ++k) {
    // On a fixed axis (boundary 1) the atoms must lie inside the cell; periodic ones (2) wrap.
    if (system.boundary[k] != 1) continue;
    double lo = f[0][k], hi = f[0][k];
    for (const TDLVector& v : f) {
      lo = std::min(lo, v[k]);
      hi = std::max(hi, v[k]);
    }
    // Already inside: left alone.
    if (lo > 0 && hi < 1) continue;
    // A spread that fits is centred; one that does not is squeezed into the cell.
    if (hi - lo < 1) {
      const double shift = (1 - (hi - lo)) / 2 - lo;
      for (TDLVector& v : f) v[k] += shift;
    } else {
      for (TDLVector& v : f) v[k] = (v[k] - lo) / (hi - lo);
    }
  }
  for (std::size_t i = 0; i < f.size(); ++i) system.atoms[i].pos = system.FracToCart(f[i]);
}

std::vector<std::set<int32_t>> BuildBondNeighbours(const TDLSystem& system) {
  std::vector<std::set<int32_t>> neighbours(system.atoms.size());
  for (const TDLBond& bond : system.bonds) {
    neighbours[bond.atom1].insert(bond.atom2);
    neighbours[bond.atom2].insert(bond.atom1);
  }
  return neighbours;
}

NearbyAtoms ListNearbyAtoms(const TDLSystem& system, double spread) {
  const auto& v = system.cell;
  const double volume = Dot(v[2], Cross(v[0], v[1]));
  // Each height is the distance between opposite faces: volume over the area of the face.
  const double heights[3] = {volume / Length(Cross(v[1], v[2])), volume / Length(Cross(v[2], v[0])),
                             volume / Length(Cross(v[0], v[1]))};
  const std::size_t count = system.atoms.size();
  long long n[3];
  for (int k = 0; k < 3; ++k) {
    const double cells = spread > 0 ? heights[k] / spread : 1.0;
    n[k] = std::isfinite(cells) ? std::max(1LL, static_cast<long long>(std::min(cells, 1e6))) : 1;
  }
  // No more cells than atoms, so the grid costs no more memory than the atoms themselves.
  // All three shrink by a tenth together, so the grid keeps the cell's proportions.
  while (n[0] * n[1] * n[2] > static_cast<long long>(std::max<std::size_t>(count, 1)))
    for (long long& cells : n) cells = static_cast<long long>(0.9 * static_cast<double>(cells));
  for (long long& cells : n) cells = std::max(1LL, cells);

  NearbyAtoms result;
  result.wrapped.resize(count);
  std::vector<std::vector<int32_t>> grid(static_cast<std::size_t>(n[0] * n[1] * n[2]));
  std::vector<std::array<long long, 3>> cellOf(count);
  const auto index = [&n](long long a, long long b, long long c) {
    return static_cast<std::size_t>((a * n[1] + b) * n[2] + c);
  };
  for (std::size_t i = 0; i < count; ++i) {
    result.wrapped[i] = WrapIntoCell(system.atoms[i].pos, system);
    const TDLVector f = system.CartToFrac(result.wrapped[i]);
    for (int k = 0; k < 3; ++k) {
      // Rounding can put a wrapped point on the far face or just below the near one.
      const double cell = std::isfinite(f[k]) ? std::floor(f[k] * static_cast<double>(n[k])) : 0;
      cellOf[i][k] =
          std::clamp(static_cast<long long>(std::clamp(cell, -1.0, 1e12)), 0LL, n[k] - 1);
    }
    grid[index(cellOf[i][0], cellOf[i][1], cellOf[i][2])].push_back(static_cast<int32_t>(i));
  }
  result.candidates.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto& list = result.candidates[i];
    // Cells as wide as `spread` at least, so every partner within it is in a neighbouring cell.
    for (int da = -1; da <= 1; ++da)
      for (int db = -1; db <= 1; ++db)
        for (int dc = -1; dc <= 1; ++dc) {
          long long at[3] = {cellOf[i][0] + da, cellOf[i][1] + db, cellOf[i][2] + dc};
          bool skip = false;
          for (int k = 0; k < 3; ++k) {
            if (at[k] >= 0 && at[k] < n[k]) continue;
            // Past a face that is not periodic there is no neighbour cell.
            if (system.boundary[k] != 2) skip = true;
            // Across a periodic face the neighbour is on the other side of the cell.
            at[k] = (at[k] + n[k]) % n[k];
          }
          if (skip) continue;
          for (int32_t j : grid[index(at[0], at[1], at[2])])
            if (j != static_cast<int32_t>(i)) list.push_back(j);
        }
  }
  return result;
}

void ReportDistances(const TDLSystem& system, double spread, const Console& console) {
  const NearbyAtoms nearby = ListNearbyAtoms(system, spread);
  const auto neighbours = BuildBondNeighbours(system);
  constexpr double kHuge = std::numeric_limits<double>::max();
  double shortest = kHuge, shortestBond = kHuge, longestBond = 0;
  std::array<int, 2> pair{0, 0}, pairShortBond{0, 0}, pairLongBond{0, 0};
  for (std::size_t i = 0; i < nearby.candidates.size(); ++i)
    for (int32_t j : nearby.candidates[i]) {
      // Each pair once.
      if (j <= static_cast<int32_t>(i)) continue;
      const double d = PeriodicDistance(nearby.wrapped[i], system, nearby.wrapped[j]);
      const std::array<int, 2> here{static_cast<int>(i), j};
      if (neighbours[i].count(j)) {
        if (d < shortestBond) shortestBond = d, pairShortBond = here;
        if (d > longestBond) longestBond = d, pairLongBond = here;
      } else if (d < shortest) {
        shortest = d, pair = here;
      }
    }
  const auto line = [&console](const char* label, double d, const std::array<int, 2>& p) {
    // Atoms numbered from 1, as in the MOL2 file.
    console.progress(FormatString("%s%g %d %d", label, d, p[0] + 1, p[1] + 1));
  };
  line("Min Distance (non-bond) : ", shortest, pair);
  line("Min Distance (bond)     : ", shortestBond, pairShortBond);
  line("Max Distance (bond)     : ", longestBond, pairLongBond);
}

double ShortestContact(const TDLSystem& system, double spread) {
  const NearbyAtoms nearby = ListNearbyAtoms(system, spread);
  const auto neighbours = BuildBondNeighbours(system);
  const auto sharesNeighbour = [&neighbours](std::size_t i, int32_t j) {
    for (int32_t k : neighbours[i])
      if (neighbours[static_cast<std::size_t>(k)].count(j)) return true;
    return false;
  };
  double shortest = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < nearby.candidates.size(); ++i)
    for (int32_t j : nearby.candidates[i]) {
      if (j <= static_cast<int32_t>(i) || neighbours[i].count(j) || sharesNeighbour(i, j)) continue;
      shortest = std::min(shortest, PeriodicDistance(nearby.wrapped[i], system, nearby.wrapped[j]));
    }
  return shortest;
}

}  // namespace polymer
