// The mirror-plane search of PointGroupAnalysis.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "tools/pointgroup/azimuth_bounds.h"
#include "tools/pointgroup/geometry.h"
#include "tools/pointgroup/match_near.h"
#include "tools/pointgroup/point_group_analysis.h"

namespace pointgroup {
namespace {

// Copied, not assigned from literals: GCC 12 at -O3 warns falsely about the latter.
const std::string kHorizontal = "H";
const std::string kVertical = "V";

// Å: most atoms of a molecule have one of their element this near.
constexpr double kMirrorFineReach = 2.0;

// The bins of the pairs' sums about the axis of a vertical-mirror search, each sorted by
// what the known-mirror scan would say of every plane through the axis and a direction in
// it: the bound refuses the bin, every such plane is within the angle tolerance of a known
// mirror, none is, or some are (the scan then decides pair by pair). The angle from a known
// normal changes no faster than the azimuth, so a bin is sorted from its centre and its
// half width with a margin far above rounding. Once no bin is left to search, no later
// pair can add a plane.
class MirrorBins {
 public:
  enum class State : char { Closed, Known, Free, Mixed };

  MirrorBins(const AzimuthBounds& bounds, const std::optional<Rotation>& tilt)
      : m_bounds(bounds), m_tilt(tilt) {
    if (!bounds.active()) return;
    m_states.resize(static_cast<std::size_t>(bounds.binCount()), State::Closed);
    for (int bin = 0; bin < bounds.binCount(); ++bin)
      if (bounds.binOpen(bin)) {
        m_states[static_cast<std::size_t>(bin)] = State::Free;
        ++m_left;
      }
  }

  // Bins where the bound is not at work may hold any plane.
  State stateOf(double x, double y) const {
    if (m_states.empty()) return State::Mixed;
    const int bin = m_bounds.binOf(x, y);
    return bin < 0 ? State::Mixed : m_states[static_cast<std::size_t>(bin)];
  }
  bool anyLeft() const { return m_states.empty() || m_left > 0; }

  // Closes the bins where no plane can pass, shown over all the atoms: the bound looks at a
  // few atoms only, and on a large molecule the budget (which grows with the atoms) outlasts
  // them, so that every pair of atoms would be offered for a plane that cannot be.
  // Each atom's image in the plane at the bin's centre is looked up among its element; the
  // plane turning across the bin moves the image by at most its chord, so the nearest atom's
  // distance less that chord bounds the atom's share of the pairing's sum from below.
  // `spend` is told of the atoms each bin looked at and compared.
  template <typename Spend>
  void closeUnreachable(const std::vector<SymAtom>& list, double tolerance, Spend&& spend) {
    if (m_states.empty() || m_left == 0) return;
    const std::size_t n = list.size();
    // Above the test's own limit, so that rounding can only keep a bin open.
    const double budget = tolerance * static_cast<double>(n) * (1.0 + 1e-6) + 1e-9;
    // Partners are looked for this near (Å); one farther counts as this far.
    constexpr double kReach = 2.0;
    AtomCells near;
    near.build(list, kReach);
    std::vector<double> rho(n);
    for (std::size_t k = 0; k < n; ++k) rho[k] = std::hypot(list[k].position.x, list[k].position.y);
    // The atoms far from the axis first: a plane that is no mirror moves them most.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&rho](std::size_t a, std::size_t b) { return rho[a] > rho[b]; });
    for (std::size_t bin = 0; bin < m_states.size(); ++bin) {
      State& state = m_states[bin];
      if (state == State::Closed || state == State::Known) continue;
      const int b = static_cast<int>(bin);
      const double from = m_bounds.binStart(b), to = m_bounds.binEnd(b);
      // Half the bin and a margin far above the rounding of a pair's plane.
      const double half = 0.5 * (to - from) + 1e-6;
      const double twice = from + to;  // twice the centre's azimuth
      const double c2 = std::cos(twice), s2 = std::sin(twice);
      double sum = 0.0;
      bool open = true;
      std::size_t looked = 0;
      for (std::size_t k : order) {
        const Point& p = list[k].position;
        const Point image{p.x * c2 + p.y * s2, p.x * s2 - p.y * c2, p.z};
        double nearest = kReach;
        near.forEachNear(image, kReach, [&](std::size_t j) {
          ++looked;
          if (list[j].element != list[k].element) return;
          nearest = std::min(nearest, std::sqrt(lengthSquared(image - list[j].position)));
        });
        // A turn of the plane by d turns the image by 2d: a chord of 2 rho sin d.
        const double lower = std::max(0.0, nearest - 2.0 * rho[k] * half - 1e-6 * (1.0 + rho[k]));
        sum += lower * lower * (1.0 - 1e-9);
        if (sum > budget) {
          open = false;
          break;
        }
      }
      spend(looked);
      if (!open) {
        state = State::Closed;
        --m_left;
      }
    }
  }
  std::size_t binCount() const { return m_states.size(); }

  void addKnown(const Point& known) {
    constexpr double kMargin = 1e-3;  // degrees
    for (std::size_t bin = 0; bin < m_states.size(); ++bin) {
      State& state = m_states[bin];
      if (state == State::Closed || state == State::Known) continue;
      const int b = static_cast<int>(bin);
      const double from = m_bounds.binStart(b), to = m_bounds.binEnd(b);
      const double centre = 0.5 * (from + to);
      const double reach = 0.5 * (to - from) * 180.0 / kPi + kMargin;
      // The normal of the plane through z at the bin's centre azimuth.
      Point normal{std::sin(centre), -std::cos(centre), 0.0};
      if (m_tilt) m_tilt->apply(normal);
      double angle = AngleBetween(known, normal);
      if (angle > 90.0) angle = 180.0 - angle;
      if (angle + reach < PointGroupAnalysis::kAngleTolerance) {
        state = State::Known;
        --m_left;
      } else if (angle - reach < PointGroupAnalysis::kAngleTolerance) {
        state = State::Mixed;
      }
    }
  }

 private:
  const AzimuthBounds& m_bounds;
  const std::optional<Rotation>& m_tilt;
  std::vector<State> m_states;  // empty when the bound is not at work
  std::size_t m_left = 0;       // the bins neither closed nor known
};

}  // namespace

bool PointGroupAnalysis::IsKnownMirror(Point normal) const {
  for (const Point& known : m_mirrorNormals) {
    // Far from the known normal on either side: no match, but the flip below still happens.
    const int side = PlainAngleSide(known, normal);
    if (side > 0) continue;
    if (side < 0) {
      normal = -normal;
      continue;
    }
    double angle = AngleBetween(known, normal);
    if (angle > 90.0) {
      normal = -normal;
      angle = AngleBetween(known, normal);
    }
    if (angle < kAngleTolerance) return true;
  }
  return false;
}

bool PointGroupAnalysis::TestHorizontalMirror(const Point& axis, bool aligned,
                                              std::vector<SymAtom> list) {
  if (IsKnownMirror(axis)) return true;
  if (lengthSquared(axis) < kMatchTolerance) return false;
  if (!aligned) {
    Point copy = axis;
    AlignAxisToZ(copy, list);
  }
  if (!MirrorXYMatches(list)) return false;
  m_mirrorNormals.push_back(axis);
  m_mirrorTypes.push_back(kHorizontal);
  m_horizontalMirror = true;
  return true;
}

bool PointGroupAnalysis::FindVerticalMirrors(const Point& axis, bool aligned,
                                             std::vector<SymAtom> list) {
  const double theta = AngleBetween(kAxisZ, axis);
  Point r = cross(kAxisZ, axis);
  const bool alongZ = lengthSquared(r) < kVectorTolerance;
  if (!alongZ) NormalizeVector(r);
  if (!aligned) {
    // An axis along z is the principal one or lies on it: its planes were searched there.
    if (alongZ) return false;
    Point copy = axis;
    AlignAxisToZ(copy, list);
  }
  std::optional<Rotation> tilt;
  if (!aligned) tilt.emplace(theta, r);
  // Refuses, before the known-mirror scan and the test, the pairs whose plane cannot pass; the
  // others are tested in the same order, so the planes recorded first are the same.
  const AzimuthBounds bounds(list, kAxisZ, kMatchTolerance, AzimuthBounds::Kind::Mirror);
  MirrorBins bins(bounds, tilt);
  for (const Point& known : m_mirrorNormals) {
    spendWork(bins.binCount());
    bins.addKnown(known);
  }
  bins.closeUnreachable(list, kMatchTolerance, [this](std::size_t looked) { spendWork(looked); });
  if (!bins.anyLeft()) return !m_mirrorNormals.empty();
  // The index is only wanted by a test, which most axes of a large molecule never reach.
  AtomCells cells, fine;
  std::vector<std::size_t> probes;
  bool indexed = false;
  std::vector<double> xs(list.size()), ys(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    xs[k] = list[k].position.x;
    ys[k] = list[k].position.y;
  }
  for (std::size_t i = 0; i < list.size() && bins.anyLeft(); ++i) {
    // A mirror through the axis maps atom i onto atom j (or onto itself, j = i) and so contains
    // the sum of their positions: each pair offers one plane.
    // The pairs of atom i, counted before they are looked at.
    spendWork(list.size() - i);
    for (std::size_t j = i; j < list.size(); ++j) {
      const MirrorBins::State state = bins.stateOf(xs[i] + xs[j], ys[i] + ys[j]);
      if (state == MirrorBins::State::Closed || state == MirrorBins::State::Known) continue;
      Point s = list[i].position + list[j].position;
      if (lengthSquared(s) < kVectorTolerance) continue;
      NormalizeVector(s);
      // A sum along the axis fixes no plane through it.
      if (lengthSquared(s - kAxisZ) < kVectorTolerance ||
          lengthSquared(s + kAxisZ) < kVectorTolerance)
        continue;
      Point normal = unitOf({s.y, -s.x, 0.0});
      if (tilt) tilt->apply(normal);
      if (state == MirrorBins::State::Mixed && IsKnownMirror(normal)) continue;
      // A mirror is the improper turn of order 1 about its normal: the pairs of a symmetric
      // molecule offer the same plane many times over, and it is tested once.
      if (triedBefore(normal, 1, true)) continue;
      if (!indexed) {
        cells.build(list, cellEdgeFor(list.size()));
        // Every atom may refute a plane through the fine index, the farthest from the axis
        // (moved most) first: on a lattice-like molecule the budget outlasts a few atoms.
        fine.build(list, kMirrorFineReach);
        probes.resize(list.size());
        std::iota(probes.begin(), probes.end(), std::size_t{0});
        std::vector<double> rho2(list.size());
        for (std::size_t k = 0; k < list.size(); ++k) rho2[k] = xs[k] * xs[k] + ys[k] * ys[k];
        std::stable_sort(probes.begin(), probes.end(),
                         [&rho2](std::size_t a, std::size_t b) { return rho2[a] > rho2[b]; });
        indexed = true;
      }
      // The plane through z and s: the atoms turned by -psi about z, mirrored in xz.
      const double psi = AzimuthDegrees(s);
      const Rotation turn(-psi, kAxisZ), back = turn.inverse();
      auto turned = [&](std::size_t k) {
        Point p = list[k].position;
        turn.apply(p);
        return p;
      };
      std::size_t compared = 0;
      const bool mirror = matchesNear(
          list, cells, kMatchTolerance, probes, turned,
          [&](std::size_t k) {
            Point p = turned(k);
            p.y = -p.y;
            return p;
          },
          [&](Point p) {
            p.y = -p.y;
            back.apply(p);
            return p;
          },
          m_marks, &fine, kMirrorFineReach, &compared);
      spendWork(compared);
      if (mirror) {
        m_mirrorNormals.push_back(normal);
        m_mirrorTypes.push_back(kVertical);
        spendWork(bins.binCount());
        bins.addKnown(normal);
      }
    }
  }
  return !m_mirrorNormals.empty();
}

bool PointGroupAnalysis::FindMirrorPlanes() {
  if (m_properAxes.empty()) {
    if (!m_planar) {
      // The plain mean and the weighted centre both lie in every mirror plane, so the line
      // through them is an axis the planes contain.
      Point d = m_geometricCentre;
      if (lengthSquared(d) < kVectorTolerance) return false;
      NormalizeVector(d);
      AlignAxisToZ(d, m_atoms);
      atomsMoved();
      if (!FindVerticalMirrors(kAxisZ, true, m_atoms)) return false;
      // Without an axis there is at most one mirror; Cs names it horizontal, and its normal
      // becomes z.
      m_mirrorTypes.front() = kHorizontal;
      AlignAxisToZ(m_mirrorNormals.front(), m_atoms);
      atomsMoved();
      return true;
    }
    AlignAxisToZ(m_planeNormal, m_atoms);
    atomsMoved();
    m_mirrorNormals.push_back(m_planeNormal);
    m_mirrorTypes.push_back(kHorizontal);
    return true;
  }

  const Point principal = m_properAxes.front();
  if (m_planar && std::fabs(AngleBetween(m_planeNormal, principal) - 90.0) < kMatchTolerance) {
    // A planar molecule is its own mirror; the plane across it through the axis is tested.
    m_mirrorNormals.push_back(m_planeNormal);
    m_mirrorTypes.push_back(kVertical);
    Point across = cross(m_planeNormal, principal);
    if (lengthSquared(across) > kMatchTolerance) {
      NormalizeVector(across);
      std::vector<SymAtom> turned = m_atoms;
      const double phi = AzimuthDegrees(m_planeNormal);
      const Rotation turn(-phi, kAxisZ);
      for (SymAtom& atom : turned) turn.apply(atom.position);
      if (MirrorXZMatches(turned)) {
        m_mirrorNormals.push_back(across);
        m_mirrorTypes.push_back(kVertical);
      }
    }
  }

  for (std::size_t i = 0; i < m_properAxes.size(); ++i) {
    const Point axis = m_properAxes[i];
    TestHorizontalMirror(axis, i == 0, m_atoms);
    FindVerticalMirrors(axis, i == 0, m_atoms);
  }

  // A mirror whose normal lies along any proper axis is horizontal to that axis.
  for (const Point& axis : m_properAxes) {
    const Point unitAxis = unitOf(axis);
    for (std::size_t k = 0; k < m_mirrorNormals.size(); ++k) {
      const Point normal = unitOf(m_mirrorNormals[k]);
      if (lengthSquared(normal - unitAxis) < kVectorTolerance ||
          lengthSquared(normal + unitAxis) < kVectorTolerance)
        m_mirrorTypes[k] = kHorizontal;
    }
  }

  // Horizontal mirrors are listed first.
  for (std::size_t k = 0; k < m_mirrorNormals.size(); ++k) {
    if (m_mirrorTypes[k] == kHorizontal) continue;
    for (std::size_t j = k + 1; j < m_mirrorNormals.size(); ++j) {
      if (m_mirrorTypes[j] != kHorizontal) continue;
      std::swap(m_mirrorNormals[k], m_mirrorNormals[j]);
      std::swap(m_mirrorTypes[k], m_mirrorTypes[j]);
      break;
    }
  }

  // Without a perpendicular C2 to fix the turn about z, the first vertical mirror's normal
  // is turned onto x.
  if (!m_perpendicularC2) {
    for (std::size_t k = 0; k < m_mirrorTypes.size(); ++k) {
      if (m_mirrorTypes[k] != kVertical) continue;
      turnFrame(-AzimuthDegrees(m_mirrorNormals[k]), kAxisZ, true, true);
      break;
    }
  }
  return !m_mirrorNormals.empty();
}

}  // namespace pointgroup
