#include "tools/pointgroup/azimuth_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/pointgroup/atom_cells.h"
#include "tools/pointgroup/geometry.h"
#include "tools/pointgroup/match_near.h"
#include "tools/pointgroup/point_group_analysis.h"

namespace pointgroup {
namespace {

double periodicDistance(double u, double v, double period) {
  const double t = std::fmod(std::fabs(u - v), period);
  return std::min(t, period - t);
}

// Each atom's distance to the nearest other atom of its element (infinite when it is the only
// one), looked for in a widening ball.
std::vector<double> nearestOfSameElement(const std::vector<SymAtom>& atoms) {
  const std::size_t n = atoms.size();
  std::vector<double> nearest(n, std::numeric_limits<double>::infinity());
  constexpr double kFirstReach = 2.0;  // Å: where most molecules have a neighbour of the element
  AtomCells cells;
  cells.build(atoms, kFirstReach);
  Point low{}, high{};
  for (std::size_t k = 0; k < n; ++k) {
    const Point& p = atoms[k].position;
    low = k == 0 ? p : Point{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = k == 0 ? p : Point{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  const double span = std::sqrt(lengthSquared(high - low));
  for (std::size_t k = 0; k < n; ++k) {
    for (double reach = kFirstReach;; reach *= 2.0) {
      double best = std::numeric_limits<double>::infinity();
      cells.forEachNear(atoms[k].position, reach, [&](std::size_t l) {
        if (l == k || atoms[l].element != atoms[k].element) return;
        best = std::min(best, std::sqrt(lengthSquared(atoms[k].position - atoms[l].position)));
      });
      // Every atom within the reach was seen, so a nearer one than the reach is the nearest;
      // a reach past the molecule's span has seen them all.
      if (best <= reach || reach > span) {
        nearest[k] = best;
        break;
      }
    }
  }
  return nearest;
}

}  // namespace

AzimuthBounds::AzimuthBounds(const std::vector<SymAtom>& atoms, const Point& axis, double tolerance,
                             Kind kind)
    : m_quadrants(kind == Kind::Mirror ? 2 : 4) {
  for (const SymAtom& atom : atoms) {
    const Point& p = atom.position;
    // Positions or an axis that are not finite leave the bounds inactive: nothing is ruled out.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  }
  const double axisLength = std::sqrt(lengthSquared(axis));
  if (!(axisLength > 0.0) || !std::isfinite(axisLength)) return;
  const Point u = (1.0 / axisLength) * axis;
  // A basis across the axis; along z it is x and y, so the frame is the atoms' own.
  Point e1{1.0, 0.0, 0.0};
  if (!(u.x == 0.0 && u.y == 0.0)) {
    e1 = cross(std::fabs(u.x) < 0.9 ? Point{1.0, 0.0, 0.0} : Point{0.0, 1.0, 0.0}, u);
    e1 = (1.0 / std::sqrt(lengthSquared(e1))) * e1;
  }
  const Point e2 = cross(u, e1);

  const std::size_t n = atoms.size();
  // Above the test's own limit, so that rounding can only keep a bin open.
  const double budget = tolerance * static_cast<double>(n) * (1.0 + 1e-6) + 1e-9;
  std::vector<double> rho(n), phi(n), height(n);
  for (std::size_t k = 0; k < n; ++k) {
    const Point& p = atoms[k].position;
    const double x = dot(p, e1), y = dot(p, e2);
    rho[k] = std::hypot(x, y);
    phi[k] = std::atan2(y, x);
    height[k] = dot(p, u);
  }
  if (kind == Kind::Turn) {
    m_budget = budget;
    m_rho = rho;
    m_nearestOther = nearestOfSameElement(atoms);
  }
  const int bins = kBinsPerQuadrant * m_quadrants;
  const double period = kind == Kind::Mirror ? kPi : 2.0 * kPi;
  // A mirror's squared distance goes with twice the plane's azimuth, a turn's with its angle.
  const double factor = kind == Kind::Mirror ? 2.0 : 1.0;
  m_edges.resize(static_cast<std::size_t>(bins) + 1);
  for (int e = 0; e <= bins; ++e) {
    // The closing edge is the end of the last quadrant, not the start of one past it.
    const int quadrant = std::min(e / kBinsPerQuadrant, m_quadrants - 1);
    const double f = static_cast<double>(e - quadrant * kBinsPerQuadrant) / kBinsPerQuadrant;
    // The azimuth of binOf's diamond value f, where f = y / (|x| + |y|) within the quadrant.
    m_edges[static_cast<std::size_t>(e)] = quadrant * kPi / 2.0 + std::atan2(f, 1.0 - f);
  }
  std::vector<double> total(static_cast<std::size_t>(bins), 0.0), nearest(total.size());
  const std::vector<std::size_t> probes =
      probeAtoms(n, kBoundAtoms, [&](std::size_t k) { return rho[k]; });
  for (std::size_t k : probes) {
    std::fill(nearest.begin(), nearest.end(), std::numeric_limits<double>::infinity());
    for (std::size_t l = 0; l < n; ++l) {
      if (atoms[l].element != atoms[k].element) continue;
      const double dz = height[k] - height[l];
      const double a = rho[k] * rho[k] + rho[l] * rho[l] + dz * dz;
      const double b = 2.0 * rho[k] * rho[l];
      // The squared distance is a - b cos(factor (angle - best)).
      // Even at its best angle this pair is beyond the whole budget: it cannot keep a bin open.
      if ((a - b) * (1.0 - 1e-9) - 1e-9 > budget) continue;
      const double raw = kind == Kind::Mirror ? 0.5 * (phi[k] + phi[l]) : phi[k] - phi[l];
      double best = std::fmod(raw, period);
      if (best < 0.0) best += period;
      // -2: with either atom on the axis the distance is the same at every angle.
      const double cosine = b > 0.0 ? (a - budget) / b : -2.0;
      const double halfWidth =
          cosine <= -1.0 ? period : std::acos(std::min(cosine, 1.0)) / factor + 1e-6;
      auto visit = [&](int bin) {
        const double from = m_edges[static_cast<std::size_t>(bin)];
        const double to = m_edges[static_cast<std::size_t>(bin) + 1];
        double delta = 0.0;
        if (best < from || best > to)
          delta =
              std::min(periodicDistance(best, from, period), periodicDistance(best, to, period));
        const double lower =
            std::max(0.0, (a - b * std::cos(factor * delta)) * (1.0 - 1e-9) - 1e-9);
        double& slot = nearest[static_cast<std::size_t>(bin)];
        slot = std::min(slot, lower);
      };
      // A window of nearly the whole period: every bin, rather than a wrapped run.
      if (2.0 * halfWidth > period - 0.05) {
        for (int bin = 0; bin < bins; ++bin) visit(bin);
        continue;
      }
      const int first = binOf(std::cos(best - halfWidth), std::sin(best - halfWidth));
      const int last = binOf(std::cos(best + halfWidth), std::sin(best + halfWidth));
      for (int bin = first;; bin = (bin + 1) % bins) {
        visit(bin);
        if (bin == last) break;
      }
    }
    for (std::size_t bin = 0; bin < total.size(); ++bin) total[bin] += nearest[bin];
  }
  // A bin's neighbours stay open with it: an operation's angle is found with rounding.
  m_open.assign(total.size(), 0);
  for (int bin = 0; bin < bins; ++bin) {
    if (!(total[static_cast<std::size_t>(bin)] <= budget)) continue;
    for (int near = bin - 1; near <= bin + 1; ++near)
      m_open[static_cast<std::size_t>((near + bins) % bins)] = 1;
  }
  m_active = true;
}

bool AzimuthBounds::openAt(double radians) const {
  const int bin = binOf(std::cos(radians), std::sin(radians));
  return bin < 0 || m_open[static_cast<std::size_t>(bin)];
}

bool AzimuthBounds::turnMayPass(double radians) const {
  if (!m_active) return true;
  // The angle found may be either sense of the turn.
  if (!openAt(radians) && !openAt(-radians)) return false;
  // A small turn moves each atom by its chord; its image is then either that far from the atom
  // itself or, by the triangle inequality, at least the nearest neighbour's distance less the
  // chord from any other atom. The sum over all atoms bounds the pairing's sum.
  const double chordPerRho = 2.0 * std::fabs(std::sin(0.5 * radians));
  double sum = 0.0;
  for (std::size_t k = 0; k < m_rho.size(); ++k) {
    const double chord = chordPerRho * m_rho[k];
    const double other = std::max(0.0, m_nearestOther[k] - chord);
    const double least = std::min(chord * chord, other * other);
    sum += std::max(0.0, least * (1.0 - 1e-9) - 1e-9);
    if (sum > m_budget) return false;
  }
  return true;
}

}  // namespace pointgroup
