// AzimuthBounds: which turns about an axis, or mirrors in planes through it, can pass the
// pairing test, found from a lower bound of the pairing's sum per bin of the operation's angle.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/pointgroup/point.h"

namespace pointgroup {

struct SymAtom;

class AzimuthBounds {
 public:
  enum class Kind { Turn, Mirror };

  // The pairing test passes when the sum of its pairs' squared distances stays below
  // `tolerance` times the atom count. That sum is at least the sum, over some atoms, of each
  // one's squared distance to the nearest atom of its element moved by the operation (taken
  // or not); the bound is worked out per bin of the angle for the atoms farthest from the
  // unit `axis`, and a bin where it exceeds the budget holds no passing operation.
  AzimuthBounds(const std::vector<SymAtom>& atoms, const Point& axis, double tolerance, Kind kind);

  // The mirror in the plane through the axis and the direction (x, y) of the frame where the
  // axis is z (the atoms' frame when the axis is z).
  [[nodiscard]] bool mirrorMayPass(double x, double y) const {
    if (!m_active) return true;
    const int bin = binOf(x, y);
    return bin < 0 || m_open[static_cast<std::size_t>(bin)];
  }
  // The turn by `radians` in either sense; small turns are also bounded over all the atoms.
  [[nodiscard]] bool turnMayPass(double radians) const;

  // Whether the bins were worked out; when not, every operation may pass and no bin is open.
  bool active() const { return m_active; }
  int binCount() const { return static_cast<int>(m_open.size()); }
  bool binOpen(int bin) const { return m_open[static_cast<std::size_t>(bin)] != 0; }
  // The azimuths (radians) a bin spans.
  double binStart(int bin) const { return m_edges[static_cast<std::size_t>(bin)]; }
  double binEnd(int bin) const { return m_edges[static_cast<std::size_t>(bin) + 1]; }

  // The bin of a direction's azimuth (modulo a half turn for mirrors) through the "diamond"
  // angle, monotonic in the azimuth with no arc tangent; -1 for no direction. Inline, as the
  // mirror search asks it for every pair of atoms.
  int binOf(double x, double y) const {
    if (m_quadrants == 2 && (y < 0.0 || (y == 0.0 && x < 0.0))) {
      x = -x;
      y = -y;
    }
    const double sum = std::fabs(x) + std::fabs(y);
    if (!(sum > 0.0) || !std::isfinite(sum)) return -1;
    double dd;
    if (y >= 0.0)
      dd = x >= 0.0 ? y / sum : 1.0 - x / sum;
    else
      dd = x < 0.0 ? 2.0 - y / sum : 3.0 + x / sum;
    const int bins = kBinsPerQuadrant * m_quadrants;
    return std::clamp(static_cast<int>(dd * kBinsPerQuadrant), 0, bins - 1);
  }

 private:
  static constexpr int kBinsPerQuadrant = 2048;
  static constexpr std::size_t kBoundAtoms = 16;

  bool openAt(double radians) const;

  int m_quadrants = 4;
  std::vector<double> m_edges;  // the azimuth (radians) of each bin's start, one more at the end
  std::vector<char> m_open;
  bool m_active = false;
  // For turns: the budget, each atom's distance from the axis and to its nearest neighbour
  // of the same element.
  double m_budget = 0.0;
  std::vector<double> m_rho;
  std::vector<double> m_nearestOther;
};

}  // namespace pointgroup
