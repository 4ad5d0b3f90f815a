#include "tools/pointgroup/point_group_analysis.h"

#include <string>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

#include "tools/pointgroup/azimuth_bounds.h"
#include "tools/pointgroup/geometry.h"
#include "tools/pointgroup/match_near.h"

namespace pointgroup {
namespace {

using Tol = PointGroupAnalysis;

Point weightedCentroid(const std::vector<SymAtom>& atoms, const ElementTable& elements) {
  Point sum;
  double total = 0.0;
  for (const SymAtom& atom : atoms) {
    const double w = weightOf(atom.element, elements);
    sum = sum + w * atom.position;
    total += w;
  }
  if (total != 0.0) return {sum.x / total, sum.y / total, sum.z / total};
  // Weights that cancel (or an element table without weights) give no weighted centre;
  // the plain mean is the nearest meaningful one.
  std::vector<Point> positions;
  positions.reserve(atoms.size());
  for (const SymAtom& atom : atoms) positions.push_back(atom.position);
  return Centroid(positions);
}

// Re-lists the axes by descending order; among equal orders the later entry comes first.
void sortByOrderDescending(std::vector<Point>& axes, std::vector<int>& orders) {
  std::vector<Point> sortedAxes;
  std::vector<int> sortedOrders;
  std::vector<bool> taken(axes.size(), false);
  for (std::size_t round = 0; round < axes.size(); ++round) {
    std::size_t best = axes.size();
    for (std::size_t i = 0; i < axes.size(); ++i)
      if (!taken[i] && (best == axes.size() || orders[i] >= orders[best])) best = i;
    taken[best] = true;
    sortedAxes.push_back(axes[best]);
    sortedOrders.push_back(orders[best]);
  }
  axes = std::move(sortedAxes);
  orders = std::move(sortedOrders);
}

// Walks the known axes as the duplicate check does: the candidate is turned to the side of
// each known axis it is compared with. True when `isDuplicate` holds for a known axis within
// the angle tolerance.
template <typename IsDuplicate>
bool knownAlong(Point& candidate, const std::vector<Point>& axes, IsDuplicate isDuplicate) {
  for (std::size_t i = 0; i < axes.size(); ++i) {
    // Far from the known axis on either side: no duplicate, but the turn still happens.
    const int side = PlainAngleSide(axes[i], candidate);
    if (side > 0) continue;
    if (side < 0) {
      candidate = -candidate;
      continue;
    }
    double angle = AngleBetween(axes[i], candidate);
    if (angle > 90.0) {
      candidate = -candidate;
      angle = AngleBetween(axes[i], candidate);
    }
    if (angle < Tol::kAngleTolerance && isDuplicate(i)) return true;
  }
  return false;
}

}  // namespace

bool alignmentToZ(const Point& direction, Point& axis, double& angleDegrees) {
  axis = cross(kAxisZ, direction);
  if (lengthSquared(axis) < Tol::kVectorTolerance) return false;
  NormalizeVector(axis);
  angleDegrees = AngleBetween(kAxisZ, direction);
  return true;
}

void AlignAxisToZ(Point& direction, std::vector<SymAtom>& atoms) {
  Point r;
  double angle = 0.0;
  if (!alignmentToZ(direction, r, angle)) return;
  const Rotation turn(-angle, r);
  for (SymAtom& atom : atoms) turn.apply(atom.position);
  direction = kAxisZ;
}

namespace {

// Whether a turn about `axis` keeps distances, as the cell search assumes: a turn about an
// axis that is not of unit length also scales.
bool keepsDistances(const Point& axis) {
  return std::fabs(lengthSquared(axis) - 1.0) < 1e-9;
}

}  // namespace

namespace {

// Å: most atoms of a molecule have one of their element this near.
constexpr double kFineReach = 2.0;

}  // namespace

double cellEdgeFor(std::size_t atomCount) {
  // The largest distance a pair may have and still pass: the whole budget of the mean.
  return std::max(std::sqrt(PointGroupAnalysis::kMatchTolerance * static_cast<double>(atomCount)),
                  1e-3);
}

PointGroupAnalysis::PointGroupAnalysis(std::ostream* trace) : m_trace(trace) {}

bool PointGroupAnalysis::MatchesUnderOperation(const std::vector<SymAtom>& a,
                                               const std::vector<SymAtom>& b, double tolerance) {
  const std::size_t n = a.size();
  if (n == 0) return true;
  const double count = static_cast<double>(n);
  m_taken.assign(b.size(), 0);
  double sum = 0.0;
  // Greedy: each atom takes the nearest untaken atom of its element, and the mean of the squared
  // distances decides.
  for (const SymAtom& atom : a) {
    double best = 1e13;
    std::size_t bestIndex = b.size();
    spendWork(b.size());
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (m_taken[j] || b[j].element != atom.element) continue;
      const double d = lengthSquared(atom.position - b[j].position);
      if (d < best) {
        best = d;
        bestIndex = j;
      }
    }
    if (bestIndex == b.size()) return false;
    m_taken[bestIndex] = 1;
    sum += best;
    // The sum only grows, so once its mean reaches the tolerance the answer is known; this
    // is what keeps the many failing candidates of a large molecule cheap.
    if (sum / count >= tolerance) return false;
  }
  return sum / count < tolerance;
}

const AtomCells& PointGroupAnalysis::atomCells() {
  if (!m_atomCellsValid) {
    m_atomCells.build(m_atoms, cellEdgeFor(m_atoms.size()));
    m_atomCellsOf = m_atoms;
    m_fineCells.build(m_atoms, kFineReach);
    // Every atom may refute an operation, the farthest from the centre (moved most) first.
    std::vector<double> reach(m_atoms.size());
    for (std::size_t i = 0; i < reach.size(); ++i) reach[i] = lengthSquared(m_atoms[i].position);
    m_probes.resize(m_atoms.size());
    std::iota(m_probes.begin(), m_probes.end(), std::size_t{0});
    std::stable_sort(m_probes.begin(), m_probes.end(),
                     [&reach](std::size_t a, std::size_t b) { return reach[a] > reach[b]; });
    m_atomCellsValid = true;
  }
  // Bit for bit, so that a NaN coordinate (which the index leaves unusable) compares equal.
  assert(m_atomCellsOf.size() == m_atoms.size() &&
         std::equal(m_atoms.begin(), m_atoms.end(), m_atomCellsOf.begin(),
                    [](const SymAtom& a, const SymAtom& b) {
                      return a.element == b.element &&
                             std::memcmp(&a.position, &b.position, sizeof(Point)) == 0;
                    }));
  return m_atomCells;
}

bool PointGroupAnalysis::TestProperRotation(const Point& direction, int order) {
  const double angle = 360.0 / order;
  const Rotation turn(angle, direction), back = turn.inverse();
  if (!keepsDistances(direction)) {
    m_scratchB = m_atoms;
    for (SymAtom& atom : m_scratchB) turn.apply(atom.position);
    return MatchesUnderOperation(m_atoms, m_scratchB, kMatchTolerance);
  }
  std::size_t compared = 0;
  const bool passes = matchesNear(
      m_atoms, atomCells(), kMatchTolerance, m_probes,
      [&](std::size_t i) { return m_atoms[i].position; },
      [&](std::size_t j) {
        Point p = m_atoms[j].position;
        turn.apply(p);
        return p;
      },
      [&](Point p) {
        back.apply(p);
        return p;
      },
      m_marks, &m_fineCells, kFineReach, &compared);
  spendWork(compared);
  return passes;
}

// The fewest atoms of one element at one height and one distance from the axis: a turn of
// order n maps each such ring onto itself, so no larger order can pass. Atoms on the axis
// belong to no ring.
std::size_t PointGroupAnalysis::smallestRingAbout(const Point& direction) {
  // A reversed direction has the same rings.
  if (m_ringValid && (lengthSquared(direction - m_ringDirection) == 0.0 ||
                      lengthSquared(direction + m_ringDirection) == 0.0))
    return m_smallestRing;
  struct Place {
    int element;
    double height;
    double radius;
  };
  spendWork(m_atoms.size());
  std::vector<Place> places;
  places.reserve(m_atoms.size());
  const Point axis = unitOf(direction);
  for (const SymAtom& atom : m_atoms) {
    const double height = dot(atom.position, axis);
    const double radius = std::sqrt(lengthSquared(atom.position - height * axis));
    places.push_back({atom.element, height, radius});
  }
  // NaN heights sort first, so that the order stays strict for std::sort.
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    if (a.element != b.element) return a.element < b.element;
    if (std::isnan(a.height) != std::isnan(b.height)) return std::isnan(a.height);
    return a.height < b.height;
  });
  auto sameRing = [](const Place& a, const Place& b) {
    return std::fabs(a.radius - b.radius) < kRingTolerance;
  };
  auto sameLevel = [](const Place& a, const Place& b) {
    return a.element == b.element && std::fabs(a.height - b.height) < kRingTolerance;
  };
  std::size_t smallest = m_atoms.size();
  // Sorted by element and height, the members of a level stand next to each other. A level
  // of a lattice-like molecule holds thousands of atoms; when a run of places is shorter
  // than the tolerance from end to end, each of its places has the whole run as its level,
  // and its ring is counted among the run's radii sorted.
  std::vector<std::size_t> runMembers(places.size(), 0);
  std::vector<double> radii;
  for (std::size_t from = 0; from < places.size();) {
    std::size_t to = from + 1;
    while (to < places.size() && sameLevel(places[to - 1], places[to])) ++to;
    constexpr std::size_t kLargeRun = 32;
    const bool whole = to - from >= kLargeRun && std::isfinite(places[from].height) &&
                       std::fabs(places[to - 1].height - places[from].height) < kRingTolerance;
    if (whole) {
      radii.clear();
      for (std::size_t k = from; k < to; ++k) radii.push_back(places[k].radius);
      if (std::all_of(radii.begin(), radii.end(), [](double r) { return std::isfinite(r); })) {
        std::sort(radii.begin(), radii.end());
        for (std::size_t k = from; k < to; ++k) {
          const double r = places[k].radius;
          // The radii within the tolerance of r form one stretch of the sorted list.
          const auto low = std::partition_point(radii.begin(), radii.end(),
                                                [r](double q) { return r - q >= kRingTolerance; });
          const auto high = std::partition_point(low, radii.end(),
                                                 [r](double q) { return r - q > -kRingTolerance; });
          runMembers[k] = static_cast<std::size_t>(high - low);
        }
      }
    }
    from = to;
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (places[i].radius < kRingTolerance) continue;
    if (runMembers[i] != 0) {
      smallest = std::min(smallest, runMembers[i]);
      continue;
    }
    std::size_t members = 1;
    for (std::size_t j = i + 1; j < places.size() && sameLevel(places[i], places[j]); ++j)
      if (sameRing(places[i], places[j])) ++members;
    for (std::size_t j = i; j > 0 && sameLevel(places[i], places[j - 1]); --j)
      if (sameRing(places[i], places[j - 1])) ++members;
    smallest = std::min(smallest, members);
  }
  m_ringDirection = direction;
  m_smallestRing = smallest;
  m_ringValid = true;
  return smallest;
}

bool PointGroupAnalysis::TestImproperRotation(const Point& direction, int order) {
  // The atoms turned so that the axis lies along z (as AlignAxisToZ turns them), then turned
  // about it and mirrored in the xy plane.
  Point tilt;
  double tiltAngle = 0.0;
  const bool tilted = alignmentToZ(direction, tilt, tiltAngle);
  const Rotation align(tilted ? -tiltAngle : 0.0, tilted ? tilt : kAxisZ);
  const Rotation unalign = align.inverse();
  const Point axis = tilted ? kAxisZ : direction;
  const Rotation turn(360.0 / order, axis), back = turn.inverse();
  auto aligned = [&](std::size_t i) {
    Point p = m_atoms[i].position;
    if (tilted) align.apply(p);
    return p;
  };
  if (!keepsDistances(direction)) {
    m_scratchA = m_atoms;
    for (std::size_t i = 0; i < m_atoms.size(); ++i) m_scratchA[i].position = aligned(i);
    m_scratchB = m_scratchA;
    for (SymAtom& atom : m_scratchB) {
      turn.apply(atom.position);
      atom.position.z = -atom.position.z;
    }
    return MatchesUnderOperation(m_scratchA, m_scratchB, kMatchTolerance);
  }
  std::size_t compared = 0;
  const bool passes = matchesNear(
      m_atoms, atomCells(), kMatchTolerance, m_probes, aligned,
      [&](std::size_t j) {
        Point p = aligned(j);
        turn.apply(p);
        p.z = -p.z;
        return p;
      },
      [&](Point p) {
        p.z = -p.z;
        back.apply(p);
        if (tilted) unalign.apply(p);
        return p;
      },
      m_marks, &m_fineCells, kFineReach, &compared);
  spendWork(compared);
  return passes;
}

template <typename Flip>
bool PointGroupAnalysis::matchesFlipped(const std::vector<SymAtom>& list, Flip flip) {
  // The pairing of the full scan, found through cell indices of the list: a symmetric
  // molecule passes, and the full scan would then compare every atom with every other.
  AtomCells cells, fine;
  cells.build(list, cellEdgeFor(list.size()));
  fine.build(list, kFineReach);
  // The atoms the flip moves farthest first: they refute it soonest.
  std::vector<double> reach(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    reach[i] = lengthSquared(flip(list[i].position) - list[i].position);
  std::vector<std::size_t> probes(list.size());
  std::iota(probes.begin(), probes.end(), std::size_t{0});
  std::stable_sort(probes.begin(), probes.end(),
                   [&reach](std::size_t a, std::size_t b) { return reach[a] > reach[b]; });
  // A flip is its own inverse, so it also gives the preimage of an image.
  std::size_t compared = 0;
  const bool passes = matchesNear(
      list, cells, kMatchTolerance, probes, [&](std::size_t i) { return list[i].position; },
      [&](std::size_t j) { return flip(list[j].position); }, flip, m_marks, &fine, kFineReach,
      &compared);
  spendWork(list.size() + compared);
  return passes;
}

bool PointGroupAnalysis::HasInversionCentre() {
  m_inversion = matchesFlipped(m_atoms, [](const Point& p) { return -p; });
  return m_inversion;
}

bool PointGroupAnalysis::MirrorXYMatches(const std::vector<SymAtom>& list) {
  return matchesFlipped(list, [](Point p) {
    p.z = -p.z;
    return p;
  });
}

bool PointGroupAnalysis::MirrorXZMatches(const std::vector<SymAtom>& list) {
  return matchesFlipped(list, [](Point p) {
    p.y = -p.y;
    return p;
  });
}

void PointGroupAnalysis::spendWork(std::size_t units) const {
  m_work += units;
  if (m_work <= kWorkBudget) return;
  throw SearchTooLarge("the symmetry elements of " + std::to_string(m_atoms.size()) +
                       " atoms need more than the search's budget of " +
                       std::to_string(kWorkBudget) + " comparisons");
}

bool PointGroupAnalysis::triedBefore(const Point& direction, int order, bool improper) {
  TurnKey key{};
  std::memcpy(&key.x, &direction.x, sizeof key.x);
  std::memcpy(&key.y, &direction.y, sizeof key.y);
  std::memcpy(&key.z, &direction.z, sizeof key.z);
  key.order = improper ? -order : order;
  return !m_triedTurns.insert(key);
}

void PointGroupAnalysis::AddProperAxis(const Point& direction, int order) {
  m_properAxes.push_back(direction);
  m_properOrders.push_back(order);
  if (order > m_maxProperOrder) m_maxProperOrder = order;
}

void PointGroupAnalysis::AddImproperAxis(const Point& direction, int order) {
  m_improperAxes.push_back(direction);
  m_improperOrders.push_back(order);
  if (order > m_maxImproperOrder) m_maxImproperOrder = order;
}

void PointGroupAnalysis::TryProperAxis(Point& direction, int order, bool mayPass) {
  // A zero direction would turn every point into a scaled copy, not rotate it.
  spendWork(1);
  if (lengthSquared(direction) < kVectorTolerance) return;
  const bool known = knownAlong(direction, m_properAxes,
                                [&](std::size_t i) { return m_properOrders[i] >= order; });
  if (known || !mayPass || triedBefore(direction, order, false)) return;
  // On a large molecule a turn by a small angle moves every atom so little that the mean
  // stays under the tolerance; an n-fold axis must also map each atom off it onto a ring of n.
  if (TestProperRotation(direction, order) &&
      smallestRingAbout(direction) >= static_cast<std::size_t>(order))
    AddProperAxis(direction, order);
}

void PointGroupAnalysis::TryImproperAxis(Point& direction, int order) {
  spendWork(1);
  if (lengthSquared(direction) < kVectorTolerance) return;
  const bool known = knownAlong(direction, m_improperAxes,
                                [&](std::size_t i) { return m_improperOrders[i] == order; });
  if (known || triedBefore(direction, order, true)) return;
  if (TestImproperRotation(direction, order)) AddImproperAxis(direction, order);
}

void PointGroupAnalysis::turnFrame(double angleDegrees, const Point& axis, bool principalToo,
                                   bool mirrorsToo) {
  const Rotation turn(angleDegrees, axis);
  for (SymAtom& atom : m_atoms) turn.apply(atom.position);
  atomsMoved();
  for (std::size_t i = principalToo ? 0 : 1; i < m_properAxes.size(); ++i)
    turn.apply(m_properAxes[i]);
  if (mirrorsToo)
    for (Point& normal : m_mirrorNormals) turn.apply(normal);
  turn.apply(m_planeNormal);
}

void PointGroupAnalysis::alignPrincipalAxisToZ() {
  const Point principal = m_properAxes.front();
  Point r = cross(kAxisZ, principal);
  if (lengthSquared(r) < kVectorTolerance) return;
  NormalizeVector(r);
  turnFrame(-AngleBetween(kAxisZ, principal), r, true, false);
}

bool PointGroupAnalysis::IsLinear() {
  const std::size_t n = m_atoms.size();
  const Point first = m_atoms[0].position;
  const Point d = unitOf(m_atoms[1].position - first);
  // Order 0 below marks the infinite axis of a linear molecule.
  bool linear = n == 2;
  if (!linear) {
    double sum = 0.0;
    for (std::size_t i = 2; i < n; ++i) {
      const Point v = m_atoms[i].position - first;
      sum += lengthSquared(v - dot(v, d) * d);
    }
    linear = sum / static_cast<double>(n) < 0.001;
  }
  if (linear) {
    m_properAxes.push_back(d);
    m_properOrders.push_back(0);
  }
  return linear;
}

bool PointGroupAnalysis::IsPlanar() {
  const std::size_t n = m_atoms.size();
  if (n < 3) return true;
  const Point p0 = m_atoms[0].position;
  const Point p1 = m_atoms[1].position;
  // When the first three atoms lie on one line they fix no plane; the next atom off that
  // line does (a molecule that is not linear has one).
  Point normal;
  for (std::size_t k = 2; k < n; ++k) {
    normal = cross(p1 - p0, m_atoms[k].position - p0);
    if (lengthSquared(normal) >= kVectorTolerance) break;
  }
  if (lengthSquared(normal) < kVectorTolerance) return false;
  NormalizeVector(normal);
  bool planar = n == 3;
  if (!planar) {
    double sum = 0.0;
    for (std::size_t i = 2; i < n; ++i) {
      const double distance = dot(m_atoms[i].position - p0, normal);
      sum += distance * distance;
    }
    planar = sum / static_cast<double>(n) < 0.001;
  }
  if (planar) m_planeNormal = normal;
  return planar;
}

std::vector<std::size_t> PointGroupAnalysis::firstAtomShell() const {
  std::vector<std::size_t> shell{0};
  const double radius = lengthSquared(m_atoms[0].position);
  for (std::size_t i = 1; i < m_atoms.size(); ++i)
    if (m_atoms[i].element == m_atoms[0].element &&
        std::fabs(lengthSquared(m_atoms[i].position) - radius) < kShellTolerance)
      shell.push_back(i);
  return shell;
}

template <typename Visit>
void PointGroupAnalysis::forEachRing(double planeTolerance, Visit visit) const {
  const std::vector<std::size_t> shell = firstAtomShell();
  if (shell.size() < 3) return;
  const Point first = m_atoms[shell[0]].position;
  std::vector<Point> ring;
  for (std::size_t k = 1; k < shell.size(); ++k) {
    for (std::size_t m = 1; m < shell.size(); ++m) {
      if (m == k) continue;
      spendWork(shell.size());
      const Point pk = m_atoms[shell[k]].position;
      const Point pm = m_atoms[shell[m]].position;
      const PlaneThrough plane(first, pk, pm);
      ring.assign({first, pk, pm});
      for (std::size_t o = 1; o < shell.size(); ++o) {
        if (o == k || o == m) continue;
        const Point& p = m_atoms[shell[o]].position;
        if (plane.contains(p, planeTolerance)) ring.push_back(p);
      }
      Point direction = Centroid(ring);
      RingAxisOrNormal(direction, ring);
      visit(direction, static_cast<int>(ring.size()));
    }
  }
}

void PointGroupAnalysis::FindTwoFoldAxes() {
  if (m_planar) {
    Point normal = m_planeNormal;
    TryProperAxis(normal, 2);
  }
  const std::size_t n = m_atoms.size();
  std::vector<bool> grouped(n, false);
  std::vector<std::size_t> group, rowAxes;
  // The atoms from the second on sorted by element and squared distance from the centre, so
  // that a group's members are found in one run of the list instead of a pass over all atoms;
  // `next` skips the members already grouped.
  std::vector<double> radii(n);
  for (std::size_t i = 0; i < n; ++i) radii[i] = lengthSquared(m_atoms[i].position);
  std::vector<std::size_t> sorted;
  sorted.reserve(n);
  for (std::size_t i = 1; i < n; ++i) sorted.push_back(i);
  const auto before = [this, &radii](std::size_t a, std::size_t b) {
    if (m_atoms[a].element != m_atoms[b].element) return m_atoms[a].element < m_atoms[b].element;
    // NaN distances last, so that the order stays strict.
    if (std::isnan(radii[a]) != std::isnan(radii[b])) return std::isnan(radii[b]);
    return radii[a] < radii[b];
  };
  std::sort(sorted.begin(), sorted.end(),
            [&](std::size_t a, std::size_t b) { return before(a, b) || (!before(b, a) && a < b); });
  std::vector<std::size_t> rank(n, 0), next(sorted.size() + 1);
  for (std::size_t k = 0; k < sorted.size(); ++k) rank[sorted[k]] = k;
  std::iota(next.begin(), next.end(), std::size_t{0});
  // The first ungrouped place at or after k, shortening the paths it walks.
  const auto firstFree = [&next](std::size_t k) {
    std::size_t root = k;
    while (next[root] != root) root = next[root];
    while (next[k] != root) k = std::exchange(next[k], root);
    return root;
  };
  // A C2 that swaps two atoms of one element and one distance from the centre passes through
  // their midpoint, the direction of their sum.
  for (std::size_t i = 1; i < n; ++i) {
    if (grouped[i]) continue;
    group.clear();
    const double radius = radii[i];
    const int element = m_atoms[i].element;
    // Back to the first place of the element within the tolerance, then on while within it.
    std::size_t k = rank[i];
    while (k > 0 && m_atoms[sorted[k - 1]].element == element &&
           !(radius - radii[sorted[k - 1]] >= kShellTolerance))
      --k;
    for (k = firstFree(k); k < sorted.size(); k = firstFree(k + 1)) {
      const std::size_t j = sorted[k];
      if (m_atoms[j].element != element) break;
      const double difference = radii[j] - radius;
      if (difference >= kShellTolerance) break;
      if (std::fabs(difference) >= kShellTolerance) continue;
      grouped[j] = true;
      next[k] = k + 1;
      group.push_back(j);
    }
    // The members in the order of the atom list, as a pass over it would meet them.
    std::sort(group.begin(), group.end());
    // The axes known when each row began: the sum of q and p is the sum of p and q to the
    // last bit, so while no axis was added since row p began, the pair (q, p) offers a
    // direction that was dropped or tested already.
    rowAxes.clear();
    for (std::size_t row = 0; row < group.size(); ++row) {
      const std::size_t p = group[row];
      rowAxes.push_back(m_properAxes.size());
      for (std::size_t column = 0; column < group.size(); ++column) {
        const std::size_t q = group[column];
        const Point& a = m_atoms[p].position;
        const Point& b = m_atoms[q].position;
        Point sum = a + b;
        const bool offeredBefore = column < row && rowAxes[column] == m_properAxes.size();
        if (!offeredBefore && lengthSquared(sum) >= kVectorTolerance) {
          NormalizeVector(sum);
          TryProperAxis(sum, 2);
        }
        Point difference = b - a;
        if (lengthSquared(difference) >= kVectorTolerance) {
          NormalizeVector(difference);
          TryProperAxis(difference, 2);
        }
      }
    }
  }
}

void PointGroupAnalysis::FindAxesAlongFirstAtom() {
  Point direction = unitOf(m_atoms[0].position);
  const int n = static_cast<int>(m_atoms.size());
  // The duplicate scan of every order still runs (it may turn the direction round); only
  // the tests of turns that cannot pass are left out.
  const AzimuthBounds bounds(m_atoms, direction, kMatchTolerance, AzimuthBounds::Kind::Turn);
  // The direction stays the same for every order, so its smallest ring (which an axis of
  // higher order cannot pass) is known before the costly turns are tried.
  const std::size_t smallestRing = smallestRingAbout(direction);
  for (int order = 3; order <= n; ++order)
    TryProperAxis(
        direction, order,
        static_cast<std::size_t>(order) <= smallestRing && bounds.turnMayPass(2.0 * kPi / order));
}

void PointGroupAnalysis::FindAxesFromRings() {
  // Atoms of the first atom's shell that lie in one plane with it form a ring; its axis may be
  // one of any order up to the ring's size.
  forEachRing(kMatchTolerance, [this](Point& direction, int ringSize) {
    for (int order = 2; order <= ringSize; ++order) TryProperAxis(direction, order);
  });
}

void PointGroupAnalysis::SortProperAxes() {
  sortByOrderDescending(m_properAxes, m_properOrders);
  if (!m_planar || m_properAxes.size() < 2) return;
  // A planar molecule's principal axis is best the plane normal when that is one of the
  // axes of highest order (ethylene: the C2 perpendicular to the plane).
  for (std::size_t i = 1; i < m_properAxes.size(); ++i) {
    if (lengthSquared(unitOf(m_properAxes[i]) - unitOf(m_planeNormal)) < kVectorTolerance &&
        m_properOrders[i] == m_properOrders[0]) {
      std::swap(m_properAxes[i], m_properAxes[0]);
      std::swap(m_properOrders[i], m_properOrders[0]);
    }
  }
}

bool PointGroupAnalysis::FindProperAxes() {
  FindTwoFoldAxes();
  FindAxesAlongFirstAtom();
  FindAxesFromRings();
  SortProperAxes();
  if (!m_properAxes.empty()) {
    alignPrincipalAxisToZ();
    const Point& principal = m_properAxes.front();
    for (std::size_t i = 1; i < m_properAxes.size(); ++i) {
      if (m_properOrders[i] != 2 ||
          std::fabs(dot(m_properAxes[i], principal)) >= kPerpendicularTolerance)
        continue;
      m_perpendicularC2 = true;
      turnFrame(-AzimuthDegrees(m_properAxes[i]), kAxisZ, false, false);
      break;
    }
  }
  return m_maxProperOrder != 1;
}

void PointGroupAnalysis::FindS4FromPairs() {
  // S4 applied twice is a C2 about the same axis, so an atom and its image have their midpoint
  // on it: the midpoints of the first atom's shell give the candidates.
  const std::vector<std::size_t> shell = firstAtomShell();
  for (std::size_t p : shell) {
    for (std::size_t q : shell) {
      Point middle = 0.5 * (m_atoms[p].position + m_atoms[q].position);
      if (lengthSquared(middle) < kVectorTolerance) continue;
      NormalizeVector(middle);
      TryImproperAxis(middle, 4);
    }
  }
}

void PointGroupAnalysis::FindImproperAlongFirstAtom() {
  Point direction = unitOf(m_atoms[0].position);
  const int n = static_cast<int>(m_atoms.size());
  for (int order = 3; order <= n; ++order) {
    TryImproperAxis(direction, order);
    TryImproperAxis(direction, 2 * order);
  }
}

void PointGroupAnalysis::FindImproperFromRings() {
  forEachRing(kVectorTolerance, [this](Point& direction, int ringSize) {
    TryImproperAxis(direction, ringSize);
    TryImproperAxis(direction, 2 * ringSize);
  });
}

void PointGroupAnalysis::SortImproperAxes() {
  sortByOrderDescending(m_improperAxes, m_improperOrders);
}

void PointGroupAnalysis::Analyse() {
  m_inputAtoms = m_atoms;
  m_scratchA.assign(m_atoms.size(), SymAtom{});
  m_scratchB.assign(m_atoms.size(), SymAtom{});
  if (m_atoms.size() < 2) return;

  std::vector<Point> positions;
  positions.reserve(m_atoms.size());
  for (const SymAtom& atom : m_atoms) positions.push_back(atom.position);
  m_geometricCentre = Centroid(positions);
  m_weightedCentre = weightedCentroid(m_atoms, m_elements);
  // Every symmetry element passes through the weighted centre, which becomes the origin.
  for (SymAtom& atom : m_atoms) atom.position = atom.position - m_weightedCentre;
  m_geometricCentre = m_geometricCentre - m_weightedCentre;
  m_weightedCentre = Point{};

  // The candidate generators take directions from the first atom, which must not sit at
  // the centre; the exchange is undone at the end so the output keeps the input order.
  const bool exchanged = lengthSquared(m_atoms[0].position) < kMatchTolerance;
  if (exchanged) std::swap(m_atoms[0], m_atoms[1]);
  atomsMoved();

  m_linear = IsLinear();
  if (m_linear) {
    alignPrincipalAxisToZ();
    TestHorizontalMirror(m_properAxes.front(), true, m_atoms);
    HasInversionCentre();
  } else {
    m_planar = IsPlanar();
    FindProperAxes();
    FindMirrorPlanes();
    HasInversionCentre();
    FindS4FromPairs();
    FindImproperAlongFirstAtom();
    FindImproperFromRings();
    SortImproperAxes();
  }
  if (exchanged) std::swap(m_atoms[0], m_atoms[1]);
  atomsMoved();
}

}  // namespace pointgroup
