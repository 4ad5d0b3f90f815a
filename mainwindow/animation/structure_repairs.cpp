#include "mainwindow/animation/structure_repairs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/element_table.h"
#include "model/formal_charge.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/vector3.h"

namespace model {

namespace {

int bondValence(int type) {
  switch (type) {
    case 2:
      return 2;
    case 3:
      return 3;
    case 5:
      // Type 5 bonds join nothing; aromatic and unknown types count as one.
      return 0;
    default:
      return 1;
  }
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kTetrahedralAngle = 109.4712206344907 * kPi / 180.0;

TVector3 position(int i) {
  const MoleculeStore& s = Store();
  return TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
}

void moveTo(int i, const TVector3& p) {
  MoleculeStore& s = Store();
  s.AtomX[i] = p.x;
  s.AtomY[i] = p.y;
  s.AtomZ[i] = p.z;
}

TVector3 unit(const TVector3& v) {
  const double n = v.Norm();
  return n > 1e-12 ? v * (1.0 / n) : TVector3{0, 0, 0};
}

// The neighbours of every molecule atom over all bonds but type 5.
std::vector<std::vector<int>> neighbourLists(int n) {
  const MoleculeStore& s = Store();
  std::vector<std::vector<int>> out(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    if (s.BondType[k] == 5 || a < 1 || b < 1 || a > n || b > n) continue;
    out[static_cast<std::size_t>(a)].push_back(b);
    out[static_cast<std::size_t>(b)].push_back(a);
  }
  return out;
}

// The centre's neighbours split into terminal atoms of the element and the others; true when
// there are exactly `terminals` of the first and `others` of the second.
bool splitNeighbours(const std::vector<std::vector<int>>& lists, int centre, int element,
                     std::size_t terminals, std::size_t others, std::vector<int>& ends,
                     std::vector<int>& rest) {
  const MoleculeStore& s = Store();
  ends.clear();
  rest.clear();
  for (int b : lists[static_cast<std::size_t>(centre)]) {
    if (s.AtomElement[b] == element && lists[static_cast<std::size_t>(b)].size() == 1)
      ends.push_back(b);
    else
      rest.push_back(b);
  }
  return ends.size() == terminals && rest.size() == others;
}

void report(const char* what, int atom) {
  checkHandlers().call(std::string(what) + " group fixed at " + Store().AtomSymbol[atom] +
                       std::to_string(atom));
}

}  // namespace

CallbackList<const std::string&>& checkHandlers() {
  static CallbackList<const std::string&> handlers;
  return handlers;
}

int CalcFormalCharge() {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  std::vector<int> valence(static_cast<std::size_t>(n) + 1, 0);
  std::vector<bool> aromatic(static_cast<std::size_t>(n) + 1, false);
  for (int k = 1; k <= s.BondCount; ++k) {
    const int v = bondValence(s.BondType[k]);
    for (int atom : {s.BondAtom1[k], s.BondAtom2[k]}) {
      if (atom < 1 || atom > n) continue;
      valence[static_cast<std::size_t>(atom)] += v;
      if (s.BondType[k] == 4) aromatic[static_cast<std::size_t>(atom)] = true;
    }
  }
  int total = 0;
  for (int i = 1; i <= n; ++i) {
    // Aromatic bonds do not say where a ring's double bonds lie: pyrrole's and pyridine's
    // nitrogens look alike in them, so their atoms get no charge rather than a wrong one.
    if (aromatic[static_cast<std::size_t>(i)]) continue;
    const int q = formalChargeOf(s.AtomElement[i], valence[static_cast<std::size_t>(i)]);
    if (q == 0) continue;
    total += q;
    checkHandlers().call("formal charge " + std::string(q > 0 ? "+" : "") + std::to_string(q) +
                         " at " + s.AtomSymbol[i] + std::to_string(i));
  }
  return total;
}

namespace {

// The two tetrahedral directions of a centre with the neighbours a and b: above and below
// their plane, in the plane that bisects them; none when a and b are in line with it.
std::vector<TVector3> aboveAndBelow(const TVector3& centre, int a, int b) {
  std::vector<TVector3> out;
  const TVector3 u = unit(position(a) - centre), v = unit(position(b) - centre);
  const TVector3 away = unit(-1.0 * (u + v));
  const TVector3 normal = unit(TVector3::OuterProd(u, v));
  if (away.Norm() == 0.0 || normal.Norm() == 0.0) return out;
  const double half = kTetrahedralAngle / 2.0;
  for (double sign : {1.0, -1.0})
    out.push_back(std::cos(half) * away + sign * std::sin(half) * normal);
  return out;
}

// Every centre atom of the element with the given terminal and other neighbours gets its
// terminal atoms moved, at their old distances, along the directions the rule gives for it
// (none: left as drawn); each one moved is reported under the name.
template <typename Directions>
int fixGroups(int centreElement, int endElement, std::size_t endCount, std::size_t otherCount,
              const char* name, Directions directionsFor) {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  const auto lists = neighbourLists(n);
  int fixed = 0;
  std::vector<int> ends, rest;
  for (int c = 1; c <= n; ++c) {
    if (s.AtomElement[c] != centreElement ||
        !splitNeighbours(lists, c, endElement, endCount, otherCount, ends, rest))
      continue;
    const TVector3 centre = position(c);
    const std::vector<TVector3> directions = directionsFor(centre, rest);
    if (directions.size() != ends.size()) continue;
    for (std::size_t k = 0; k < ends.size(); ++k)
      moveTo(ends[k], centre + (position(ends[k]) - centre).Norm() * directions[k]);
    report(name, c);
    ++fixed;
  }
  return fixed;
}

}  // namespace

int FixCF3Groups() {
  return fixGroups(6, 9, 3, 1, "CF3", [](const TVector3& centre, const std::vector<int>& rest) {
    std::vector<TVector3> out;
    const TVector3 axis = unit(centre - position(rest[0]));
    if (axis.Norm() == 0.0) return out;
    // The first fluorine stays in the drawing's plane, the other two go above and below it.
    TVector3 side = unit(TVector3::OuterProd(axis, TVector3{0, 0, 1}));
    if (side.Norm() == 0.0) side = unit(TVector3::OuterProd(axis, TVector3{1, 0, 0}));
    const TVector3 up = TVector3::OuterProd(axis, side);
    // axis points from the other neighbour to the carbon, so the fluorines lean along it.
    const double along = -std::cos(kTetrahedralAngle), across = std::sin(kTetrahedralAngle);
    for (int k = 0; k < 3; ++k) {
      const double phi = 2.0 * 3.14159265358979323846 * k / 3.0;
      out.push_back(along * axis + across * (std::cos(phi) * side + std::sin(phi) * up));
    }
    return out;
  });
}

int FixSO2Groups() {
  return fixGroups(16, 8, 2, 2, "SO2", [](const TVector3& centre, const std::vector<int>& rest) {
    return aboveAndBelow(centre, rest[0], rest[1]);
  });
}

namespace {

// Whether b and c are still joined when the path through the centre is cut.
bool joinedWithout(const std::vector<std::vector<int>>& lists, int centre, int b, int c) {
  std::vector<bool> seen(lists.size(), false);
  seen[static_cast<std::size_t>(centre)] = true;
  seen[static_cast<std::size_t>(b)] = true;
  std::vector<int> stack{b};
  while (!stack.empty()) {
    const int a = stack.back();
    stack.pop_back();
    if (a == c) return true;
    for (int next : lists[static_cast<std::size_t>(a)])
      if (!seen[static_cast<std::size_t>(next)]) {
        seen[static_cast<std::size_t>(next)] = true;
        stack.push_back(next);
      }
  }
  return false;
}

// The bond type between a and b, 0 when they are not bonded.
int bondTypeBetween(int a, int b) {
  const int bond = FindBond(a, b);
  return bond > 0 ? Store().BondType[bond] : 0;
}

}  // namespace

int FixRingCarbons() {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  const auto lists = neighbourLists(n);
  int fixed = 0;
  for (int c = 1; c <= n; ++c) {
    const auto& around = lists[static_cast<std::size_t>(c)];
    if (s.AtomElement[c] != 6 || around.size() != 4) continue;
    std::vector<int> ends, ring;
    bool saturated = true;
    for (int b : around) {
      saturated = saturated && bondTypeBetween(c, b) == 1;
      (lists[static_cast<std::size_t>(b)].size() == 1 ? ends : ring).push_back(b);
    }
    // A ring carbon: its two ring neighbours stay joined with the carbon taken out.
    if (!saturated || ends.size() != 2 || ring.size() != 2 ||
        !joinedWithout(lists, c, ring[0], ring[1]))
      continue;
    const TVector3 centre = position(c);
    const std::vector<TVector3> directions = aboveAndBelow(centre, ring[0], ring[1]);
    if (directions.size() != 2) continue;
    // A substituent drawn a little to one side of the ring stays on that side.
    if ((position(ends[0]) - centre) * (directions[0] - directions[1]) < 0)
      std::swap(ends[0], ends[1]);
    for (std::size_t k = 0; k < 2; ++k)
      moveTo(ends[k], centre + (position(ends[k]) - centre).Norm() * directions[k]);
    checkHandlers().call("ring carbon fixed at " + s.AtomSymbol[c] + std::to_string(c));
    ++fixed;
  }
  return fixed;
}

int FixOCNCGroups() {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  const auto lists = neighbourLists(n);
  int fixed = 0;
  for (int c = 1; c <= n; ++c) {
    if (s.AtomElement[c] != 6) continue;
    const auto& around = lists[static_cast<std::size_t>(c)];
    int oxygen = 0;
    for (int b : around)
      if (s.AtomElement[b] == 8 && lists[static_cast<std::size_t>(b)].size() == 1 &&
          bondTypeBetween(c, b) == 2)
        oxygen = b;
    if (oxygen == 0) continue;
    for (int nitrogen : around) {
      const auto& nAround = lists[static_cast<std::size_t>(nitrogen)];
      if (s.AtomElement[nitrogen] != 7 || nAround.size() != 3 || bondTypeBetween(c, nitrogen) != 1)
        continue;
      int x = 0;
      // X is the nitrogen's other neighbour, a heavy atom where it has one.
      for (int b : nAround)
        if (b != c && (x == 0 || (s.AtomElement[x] == 1 && s.AtomElement[b] != 1))) x = b;
      // The nitrogen's side: everything reached from it without crossing the C-N bond.
      std::vector<bool> side(static_cast<std::size_t>(n) + 1, false);
      side[static_cast<std::size_t>(nitrogen)] = true;
      std::vector<int> stack{nitrogen};
      bool ring = false;
      while (!stack.empty()) {
        const int a = stack.back();
        stack.pop_back();
        for (int next : lists[static_cast<std::size_t>(a)]) {
          if (a == nitrogen && next == c) continue;
          if (next == c) ring = true;
          if (!side[static_cast<std::size_t>(next)]) {
            side[static_cast<std::size_t>(next)] = true;
            stack.push_back(next);
          }
        }
      }
      // An amide in a ring (a lactam) cannot turn about its C-N bond.
      if (ring) continue;
      const double dihedral =
          dihedralOfPoints(position(oxygen), position(c), position(nitrogen), position(x));
      // The amide is planar: O=C-N-X goes to whichever of 0 and 180 degrees is nearer, and less
      // than a degree off is left alone.
      const double target = std::fabs(dihedral) < kPi / 2 ? 0.0 : (dihedral > 0 ? kPi : -kPi);
      const double turn = target - dihedral;
      if (std::fabs(turn) < kPi / 180.0) continue;
      const TVector3 origin = position(nitrogen);
      const TVector3 axis = unit(origin - position(c));
      if (axis.Norm() == 0.0) continue;
      // Which way a turn about the C->N axis moves the dihedral: try it on X.
      const TVector3 probe = (position(x) - origin).Rotate(axis, turn) + origin;
      const double after = dihedralOfPoints(position(oxygen), position(c), origin, probe);
      const double angle = std::fabs(std::remainder(after - target, 2 * kPi)) < 1e-6 ? turn : -turn;
      for (int a = 1; a <= n; ++a)
        if (side[static_cast<std::size_t>(a)] && a != nitrogen)
          moveTo(a, (position(a) - origin).Rotate(axis, angle) + origin);
      checkHandlers().call("OCNC group fixed at " + s.AtomSymbol[nitrogen] +
                           std::to_string(nitrogen));
      ++fixed;
    }
  }
  return fixed;
}

double ScaleToBondLength() {
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  double drawn = 0, expected = 0;
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    if (s.BondType[k] == 5 || a < 1 || b < 1 || a > n || b > n) continue;
    const int ea = s.AtomElement[a], eb = s.AtomElement[b];
    if (ea < 1 || eb < 1 || ea >= nel || eb >= nel) continue;
    const double ra = ElementCovRadius[ea], rb = ElementCovRadius[eb];
    if (ra <= 0 || rb <= 0) continue;
    const int type = s.BondType[k];
    // Double, triple and aromatic bonds are shorter than the single-bond sum of radii by these
    // factors.
    const double order = type == 2 ? 0.87 : type == 3 ? 0.78 : type == 4 ? 0.91 : 1.0;
    drawn += (position(a) - position(b)).Norm();
    expected += (ra + rb) * order;
  }
  if (drawn < 1e-9 || expected <= 0) return 1.0;
  // One factor for all bonds, from their summed lengths, so the drawing keeps its shape.
  const double factor = expected / drawn;
  TVector3 centre;
  for (int i = 1; i <= n; ++i) centre += position(i);
  centre = centre / n;
  for (int i = 1; i <= n; ++i) moveTo(i, centre + factor * (position(i) - centre));
  return factor;
}

double ZExtent() {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  if (n == 0) return 0;
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (int i = 1; i <= n; ++i) {
    low = std::min(low, s.AtomZ[i]);
    high = std::max(high, s.AtomZ[i]);
  }
  return high - low;
}

}  // namespace model
