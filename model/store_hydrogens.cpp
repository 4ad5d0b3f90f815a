#include "model/store_hydrogens.h"

#include <cmath>
#include <vector>

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/undo_redo.h"
#include "model/vector3.h"

namespace model {

namespace {

int valenceOf(int element) {
  switch (element) {
    case 6:
    case 14:
      return 4;
    case 7:
    case 15:
    case 5:
      return 3;
    case 8:
    case 16:
      return 2;
    case 9:
    case 17:
    case 35:
    case 53:
      return 1;
    default:
      return 0;
  }
}

TVector3 positionOf(int i) {
  const MoleculeStore& s = Store();
  return {s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
}

TVector3 perpendicularTo(const TVector3& u) {
  const TVector3 trial = std::fabs(u.x) < 0.9 ? kUnitX : kUnitY;
  return TVector3::OuterProd(u, trial).GetNormalized();
}

// A direction in the plane of the neighbour's own neighbours, perpendicular to u, so that
// new atoms of a trigonal centre share the plane of a double bond's other end.
TVector3 referencePerpendicular(int atom, int neighbour, const TVector3& u) {
  std::vector<int> around;
  const int n = FindNeighbours(neighbour, around);
  for (int k = 1; k <= n; ++k) {
    const int other = around[static_cast<std::size_t>(k)];
    if (other == atom) continue;
    const TVector3 v = positionOf(other) - positionOf(neighbour);
    const TVector3 p = v - u * (v * u);
    if (p.Norm2() > 1e-8) return p.GetNormalized();
  }
  return perpendicularTo(u);
}

enum class Shape { Tetrahedral, Trigonal, Linear };

// Free directions of an atom with the given neighbour directions (unit vectors).
std::vector<TVector3> freeDirections(Shape shape, const std::vector<TVector3>& used, int atom,
                                     int firstNeighbour) {
  const double third = 1.0 / 3.0;
  std::vector<TVector3> out;
  if (shape == Shape::Linear) {
    if (used.empty()) return {kUnitX, -kUnitX};
    return {-used[0]};
  }
  if (shape == Shape::Trigonal) {
    if (used.empty())
      return {kUnitX, TVector3::Create(-0.5, std::sqrt(0.75), 0),
              TVector3::Create(-0.5, -std::sqrt(0.75), 0)};
    if (used.size() == 1) {
      const TVector3 p = referencePerpendicular(atom, firstNeighbour, used[0]);
      return {used[0] * -0.5 + p * std::sqrt(0.75), used[0] * -0.5 - p * std::sqrt(0.75)};
    }
    return {(-(used[0] + used[1])).GetNormalized()};
  }
  switch (used.size()) {
    case 0: {
      const double k = 1.0 / std::sqrt(3.0);
      return {TVector3::Create(k, k, k), TVector3::Create(-k, -k, k), TVector3::Create(-k, k, -k),
              TVector3::Create(k, -k, -k)};
    }
    case 1: {
      const TVector3& u = used[0];
      // Staggered against the neighbour's own substituents.
      const TVector3 p = -referencePerpendicular(atom, firstNeighbour, u);
      const TVector3 q = TVector3::OuterProd(u, p);
      const double side = std::sqrt(8.0) / 3.0;
      for (int k = 0; k < 3; ++k) {
        const double phi = k * 2.0943951023931957;
        out.push_back(u * -third + (p * std::cos(phi) + q * std::sin(phi)) * side);
      }
      return out;
    }
    case 2: {
      const TVector3 b = (-(used[0] + used[1])).GetNormalized();
      const TVector3 n = TVector3::OuterProd(used[0], used[1]).GetNormalized();
      const double half = std::acos(-third) / 2.0;
      return {b * std::cos(half) + n * std::sin(half), b * std::cos(half) - n * std::sin(half)};
    }
    case 3:
      return {(-(used[0] + used[1] + used[2])).GetNormalized()};
    default:
      return {};
  }
}

double covalent(int element) {
  return (element >= 0 && element <= kLastElementIndex) ? ElementCovRadius[element] : 0.0;
}

}  // namespace

int AddHydrogensAll() {
  if (!PushUndo(0)) return -1;
  MoleculeStore& s = Store();
  const int heavyAtoms = moleculeAtomCount();
  int added = 0;
  for (int atom = 1; atom <= heavyAtoms; ++atom) {
    const int element = s.AtomElement[atom];
    const int valence = valenceOf(element);
    if (valence == 0) continue;
    double orders = 0;
    bool multiple = false, triple = false;
    std::vector<TVector3> used;
    int firstNeighbour = 0;
    for (int k = 1; k <= s.BondCount; ++k) {
      int other = 0;
      if (s.BondAtom1[k] == atom)
        other = s.BondAtom2[k];
      else if (s.BondAtom2[k] == atom)
        other = s.BondAtom1[k];
      if (other == 0 || s.BondType[k] == 5) continue;
      const int type = s.BondType[k];
      orders += type == 4 ? 1.5 : type;
      multiple = multiple || type == 2 || type == 4;
      triple = triple || type == 3;
      const TVector3 d = positionOf(other) - positionOf(atom);
      if (d.Norm2() > 0.0) used.push_back(d.GetNormalized());
      if (firstNeighbour == 0) firstNeighbour = other;
    }
    const int needed = static_cast<int>(std::floor(valence - orders + 1e-9));
    if (needed <= 0) continue;
    const Shape shape = triple ? Shape::Linear : multiple ? Shape::Trigonal : Shape::Tetrahedral;
    const std::vector<TVector3> free = freeDirections(shape, used, atom, firstNeighbour);
    double length = covalent(element) + covalent(1);
    if (length <= 0.0) length = 1.0;
    const TVector3 origin = positionOf(atom);
    for (int h = 0; h < needed && h < static_cast<int>(free.size()); ++h) {
      const TVector3 p = origin + free[static_cast<std::size_t>(h)] * length;
      const int hydrogen = addAtom("H", 1, p.x, p.y, p.z);
      addBond(atom, hydrogen, 1);
      ++added;
    }
  }
  if (added > 0) s.MoleculeChanged = 1;
  return added;
}

bool DeleteHydrogens() {
  if (!PushUndo(0)) return false;
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  std::vector<int> map(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  int next = 0;
  for (int i = 1; i <= s.AtomCount; ++i)
    if (i > n || s.AtomElement[i] != 1) map[static_cast<std::size_t>(i)] = ++next;
  if (next != s.AtomCount) s.MoleculeChanged = 1;
  compactAtoms(map);
  return true;
}

}  // namespace model
