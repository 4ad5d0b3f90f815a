// The mirror-plane search of PointGroupAnalysis.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "tools/pointgroup/geometry.h"
#include "tools/pointgroup/match_near.h"
#include "tools/pointgroup/point_group_analysis.h"

namespace pointgroup {
namespace {

// Copied, not assigned from literals: GCC 12 at -O3 warns falsely about the latter.
const std::string kHorizontal = "H";
const std::string kVertical = "V";

constexpr double kPi = 3.14159265358979323846;

// Which planes through the z axis can pass the mirror test, by the plane's azimuth. The
// pairing's sum is at least the sum, over some atoms, of each one's squared distance from its
// image to the nearest atom of its element (taken or not); that bound is worked out per bin of
// the azimuth for the atoms farthest from the axis, and a bin where it exceeds the budget holds
// no mirror. A candidate plane in such a bin is refused without the test, so the candidates
// tested, in their order, and so the planes recorded, are those of the full search.
class MirrorAzimuthBins {
 public:
  MirrorAzimuthBins(const std::vector<SymAtom>& list, double tolerance) {
    for (const SymAtom& atom : list) {
      const Point& p = atom.position;
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    }
    const std::size_t n = list.size();
    // Above the test's own limit, so that rounding can only keep a bin open.
    const double budget = tolerance * static_cast<double>(n) * (1.0 + 1e-6) + 1e-9;
    std::vector<double> rho(n), phi(n);
    for (std::size_t k = 0; k < n; ++k) {
      const Point& p = list[k].position;
      rho[k] = std::hypot(p.x, p.y);
      phi[k] = std::atan2(p.y, p.x);
    }
    for (int e = 0; e <= kBins; ++e) {
      const double dd = 2.0 * e / kBins;
      m_edges[static_cast<std::size_t>(e)] =
          dd <= 1.0 ? std::atan2(dd, 1.0 - dd) : kPi - std::atan2(2.0 - dd, dd - 1.0);
    }
    std::vector<double> total(kBins, 0.0), nearest(kBins);
    const std::vector<std::size_t> probes =
        probeAtoms(n, kBoundAtoms, [&](std::size_t k) { return rho[k]; });
    for (std::size_t k : probes) {
      std::fill(nearest.begin(), nearest.end(), std::numeric_limits<double>::infinity());
      for (std::size_t l = 0; l < n; ++l) {
        if (list[l].element != list[k].element) continue;
        const double dz = list[k].position.z - list[l].position.z;
        const double a = rho[k] * rho[k] + rho[l] * rho[l] + dz * dz;
        const double b = 2.0 * rho[k] * rho[l];
        // The squared distance is a - b cos(2 delta), delta the plane's azimuth off the
        // bisector of the two atoms' azimuths.
        const double least = (a - b) * (1.0 - 1e-9) - 1e-9;
        if (least > budget) continue;
        const double centre = std::remainder(0.5 * (phi[k] + phi[l]), kPi);
        const double bisector = centre < 0.0 ? centre + kPi : centre;
        const double cosine = b > 0.0 ? (a - budget) / b : -2.0;
        const double halfWidth =
            cosine <= -1.0 ? kPi : 0.5 * std::acos(std::min(cosine, 1.0)) + 1e-6;
        auto lower = [&](int bin) {
          const double from = m_edges[static_cast<std::size_t>(bin)];
          const double to = m_edges[static_cast<std::size_t>(bin) + 1];
          double delta = 0.0;
          if (bisector < from || bisector > to)
            delta = std::min(halfTurnDistance(bisector, from), halfTurnDistance(bisector, to));
          return std::max(0.0, (a - b * std::cos(2.0 * delta)) * (1.0 - 1e-9) - 1e-9);
        };
        auto visit = [&](int bin) {
          nearest[static_cast<std::size_t>(bin)] =
              std::min(nearest[static_cast<std::size_t>(bin)], lower(bin));
        };
        if (2.0 * halfWidth > kPi - 0.05) {
          for (int bin = 0; bin < kBins; ++bin) visit(bin);
          continue;
        }
        const int first = binOf(std::cos(bisector - halfWidth), std::sin(bisector - halfWidth));
        const int last = binOf(std::cos(bisector + halfWidth), std::sin(bisector + halfWidth));
        for (int bin = first;; bin = (bin + 1) % kBins) {
          visit(bin);
          if (bin == last) break;
        }
      }
      for (int bin = 0; bin < kBins; ++bin)
        total[static_cast<std::size_t>(bin)] += nearest[static_cast<std::size_t>(bin)];
    }
    // A bin's neighbours stay open with it: the candidate's azimuth is found with rounding.
    m_open.assign(kBins, 0);
    for (int bin = 0; bin < kBins; ++bin) {
      if (!(total[static_cast<std::size_t>(bin)] <= budget)) continue;
      for (int near = bin - 1; near <= bin + 1; ++near)
        m_open[static_cast<std::size_t>((near + kBins) % kBins)] = 1;
    }
    m_active = true;
  }

  // Whether the plane through z and (x, y, ·) may be a mirror.
  bool mayPass(double x, double y) const {
    if (!m_active) return true;
    const int bin = binOf(x, y);
    return bin < 0 || m_open[static_cast<std::size_t>(bin)];
  }

 private:
  static constexpr int kBins = 4096;
  static constexpr std::size_t kBoundAtoms = 16;

  // The bin of the direction's azimuth taken modulo a half turn, through the "diamond"
  // angle (monotonic in the azimuth, no arc tangent); -1 for no direction.
  static int binOf(double x, double y) {
    if (y < 0.0 || (y == 0.0 && x < 0.0)) {
      x = -x;
      y = -y;
    }
    const double sum = std::fabs(x) + y;
    if (!(sum > 0.0) || !std::isfinite(sum)) return -1;
    const double d = y / sum;
    const double dd = x >= 0.0 ? d : 2.0 - d;
    return std::clamp(static_cast<int>(dd * (kBins / 2)), 0, kBins - 1);
  }

  static double halfTurnDistance(double u, double v) {
    const double t = std::fmod(std::fabs(u - v), kPi);
    return std::min(t, kPi - t);
  }

  std::array<double, kBins + 1> m_edges{};
  std::vector<char> m_open;
  bool m_active = false;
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
  AtomCells cells;
  cells.build(list, cellEdgeFor(list.size()));
  const std::vector<std::size_t> probes = probeAtoms(list.size(), kProbeCount, [&](std::size_t k) {
    const Point& p = list[k].position;
    return p.x * p.x + p.y * p.y;
  });
  std::optional<Rotation> tilt;
  if (!aligned) tilt.emplace(theta, r);
  const MirrorAzimuthBins bins(list, kMatchTolerance);
  std::vector<double> xs(list.size()), ys(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    xs[k] = list[k].position.x;
    ys[k] = list[k].position.y;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i; j < list.size(); ++j) {
      if (!bins.mayPass(xs[i] + xs[j], ys[i] + ys[j])) continue;
      Point s = list[i].position + list[j].position;
      if (lengthSquared(s) < kVectorTolerance) continue;
      NormalizeVector(s);
      if (lengthSquared(s - kAxisZ) < kVectorTolerance ||
          lengthSquared(s + kAxisZ) < kVectorTolerance)
        continue;
      Point normal = unitOf({s.y, -s.x, 0.0});
      if (tilt) tilt->apply(normal);
      if (IsKnownMirror(normal)) continue;
      // The plane through z and s: the atoms turned by -psi about z, mirrored in xz.
      const double psi = AzimuthDegrees(s);
      const Rotation turn(-psi, kAxisZ), back = turn.inverse();
      auto turned = [&](std::size_t k) {
        Point p = list[k].position;
        turn.apply(p);
        return p;
      };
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
          m_marks);
      if (mirror) {
        m_mirrorNormals.push_back(normal);
        m_mirrorTypes.push_back(kVertical);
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

  for (const Point& axis : m_properAxes) {
    const Point unitAxis = unitOf(axis);
    for (std::size_t k = 0; k < m_mirrorNormals.size(); ++k) {
      const Point normal = unitOf(m_mirrorNormals[k]);
      if (lengthSquared(normal - unitAxis) < kVectorTolerance ||
          lengthSquared(normal + unitAxis) < kVectorTolerance)
        m_mirrorTypes[k] = kHorizontal;
    }
  }

  for (std::size_t k = 0; k < m_mirrorNormals.size(); ++k) {
    if (m_mirrorTypes[k] == kHorizontal) continue;
    for (std::size_t j = k + 1; j < m_mirrorNormals.size(); ++j) {
      if (m_mirrorTypes[j] != kHorizontal) continue;
      std::swap(m_mirrorNormals[k], m_mirrorNormals[j]);
      std::swap(m_mirrorTypes[k], m_mirrorTypes[j]);
      break;
    }
  }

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
