#include "model/structure_repairs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/molecule_store.h"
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
      return 0;
    default:
      return 1;
  }
}

// Elements 9, 17, 35, 53: the halogens that stand alone only as halide ions.
bool isHalogen(int element) {
  return element == 9 || element == 17 || element == 35 || element == 53;
}

int formalChargeOf(int element, int valence) {
  switch (element) {
    case 7:
    case 15:
      return valence == 4 ? 1 : valence == 2 ? -1 : 0;
    case 8:
    case 16:
      return valence == 3 ? 1 : valence == 1 ? -1 : 0;
    default:
      return isHalogen(element) && valence == 0 ? -1 : 0;
  }
}

constexpr double kTetrahedralAngle = 109.4712206344907 * 3.14159265358979323846 / 180.0;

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
    std::vector<TVector3> out;
    const TVector3 a = unit(position(rest[0]) - centre), b = unit(position(rest[1]) - centre);
    const TVector3 away = unit(-1.0 * (a + b));
    const TVector3 normal = unit(TVector3::OuterProd(a, b));
    if (away.Norm() == 0.0 || normal.Norm() == 0.0) return out;
    const double half = kTetrahedralAngle / 2.0;
    for (double sign : {1.0, -1.0})
      out.push_back(std::cos(half) * away + sign * std::sin(half) * normal);
    return out;
  });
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
