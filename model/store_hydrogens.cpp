#include "model/store_hydrogens.h"

#include <cmath>
#include <vector>

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "model/zmatrix.h"

namespace model {

namespace {

int valenceOf(int element) {
  // The usual valences of the main-group elements; any other element gets no hydrogens.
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
  // Crossed with x unless u lies near x, so that the product never vanishes.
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
      // 120 degrees from the bond and from each other: cos 120 = -0.5, sin 120 = sqrt(0.75).
      return {used[0] * -0.5 + p * std::sqrt(0.75), used[0] * -0.5 - p * std::sqrt(0.75)};
    }
    return {(-(used[0] + used[1])).GetNormalized()};
  }
  switch (used.size()) {
    case 0: {
      const double k = 1.0 / std::sqrt(3.0);
      // Alternate corners of a cube give the four tetrahedral directions.
      return {TVector3::Create(k, k, k), TVector3::Create(-k, -k, k), TVector3::Create(-k, k, -k),
              TVector3::Create(k, -k, -k)};
    }
    case 1: {
      const TVector3& u = used[0];
      // Staggered against the neighbour's own substituents.
      const TVector3 p = -referencePerpendicular(atom, firstNeighbour, u);
      const TVector3 q = TVector3::OuterProd(u, p);
      // The tetrahedral angle has cosine -1/3 and sine sqrt(8)/3; the three turn by 120 degrees.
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
      // Half the tetrahedral angle either side of the bisector, out of the plane of the two bonds.
      const double half = std::acos(-third) / 2.0;
      return {b * std::cos(half) + n * std::sin(half), b * std::cos(half) - n * std::sin(half)};
    }
    case 3:
      return {(-(used[0] + used[1] + used[2])).GetNormalized()};
    default:
      return {};
  }
}

// The directions of the atom's bonds (type 5 left out) and what they say of its shape.
struct Surroundings {
  std::vector<TVector3> used;
  int firstNeighbour = 0;
  Shape shape = Shape::Tetrahedral;
  double orders = 0;  // the bond orders added up, an aromatic bond 1.5
};

Surroundings surroundingsOf(int atom) {
  const MoleculeStore& s = Store();
  Surroundings out;
  bool multiple = false, triple = false;
  for (int k = 1; k <= s.BondCount; ++k) {
    int other = 0;
    if (s.BondAtom1[k] == atom)
      other = s.BondAtom2[k];
    else if (s.BondAtom2[k] == atom)
      other = s.BondAtom1[k];
    if (other == 0 || s.BondType[k] == 5) continue;
    out.orders += s.BondType[k] == 4 ? 1.5 : s.BondType[k];
    multiple = multiple || s.BondType[k] == 2 || s.BondType[k] == 4;
    triple = triple || s.BondType[k] == 3;
    const TVector3 d = positionOf(other) - positionOf(atom);
    if (d.Norm2() > 0.0) out.used.push_back(d.GetNormalized());
    if (out.firstNeighbour == 0) out.firstNeighbour = other;
  }
  out.shape = triple ? Shape::Linear : multiple ? Shape::Trigonal : Shape::Tetrahedral;
  return out;
}

double covalent(int element) {
  return (element >= 0 && element <= kLastElementIndex) ? ElementCovRadius[element] : 0.0;
}

// A hydrogen at p bonded to `atom`. Its Z-matrix refers to the atom, the atom's first
// neighbour and that neighbour's own bond reference (or the atom's angle reference), so that
// the edit commands can place it; its flags are free, or its residue the atom's.
void addHydrogenOn(int atom, int firstNeighbour, const TVector3& p) {
  MoleculeStore& s = Store();
  const int hydrogen = addAtom("H", 1, p.x, p.y, p.z);
  addBond(atom, hydrogen, 1);
  s.AtomNA[hydrogen] = atom;
  s.AtomNB[hydrogen] = firstNeighbour > 0 ? firstNeighbour : s.AtomNA[atom];
  s.AtomNC[hydrogen] =
      s.AtomNA[s.AtomNB[hydrogen]] != atom ? s.AtomNA[s.AtomNB[hydrogen]] : s.AtomNB[atom];
  completeReferences(hydrogen);
  if (s.PdbMode) {
    s.AtomFlagText[1][hydrogen] = s.AtomFlagText[1][atom];
    s.AtomFlagText[2][hydrogen] = s.AtomFlagText[2][atom];
    s.AtomFlagText[3][hydrogen] = "H";
    // The hydrogen belongs to its atom's residue, so to its chain and record too.
    s.AtomPdbTag[hydrogen] = s.AtomPdbTag[atom];
  } else {
    for (int row = 1; row <= 3; ++row) s.AtomFlagText[row][hydrogen] = "1";
  }
}

// The internal coordinates measured from the positions with the references as they stand
// (xyzint keeps them while atom 2's bond reference is 1). Atoms drawn without references take
// the lowest earlier atoms.
void measureKeepingReferences() {
  MoleculeStore& s = Store();
  StoreCartesianCopy();
  for (int i = 2; i <= s.AtomCount; ++i) completeReferences(i);
  if (s.AtomCount >= 2) s.AtomNA[2] = 1;
  xyzint();
}

}  // namespace

int AddHydrogensAll() {
  PushUndo(0);
  MoleculeStore& s = Store();
  const int heavyAtoms = moleculeAtomCount();
  int added = 0;
  for (int atom = 1; atom <= heavyAtoms; ++atom) {
    const int element = s.AtomElement[atom];
    const int valence = valenceOf(element);
    if (valence == 0) continue;
    const Surroundings around = surroundingsOf(atom);
    // The margin keeps a sum that should be whole from flooring to one less.
    const int needed = static_cast<int>(std::floor(valence - around.orders + 1e-9));
    if (needed <= 0) continue;
    const std::vector<TVector3> free =
        freeDirections(around.shape, around.used, atom, around.firstNeighbour);
    double length = covalent(element) + covalent(1);
    // An element without a radius in the table gets 1 Å.
    if (length <= 0.0) length = 1.0;
    const TVector3 origin = positionOf(atom);
    // A crowded atom may have fewer free directions than hydrogens wanted; the rest are left out.
    for (int h = 0; h < needed && h < static_cast<int>(free.size()); ++h) {
      addHydrogenOn(atom, around.firstNeighbour,
                    origin + free[static_cast<std::size_t>(h)] * length);
      ++added;
    }
  }
  if (added > 0) {
    measureKeepingReferences();
    s.MoleculeChanged = 1;
  }
  return added;
}

bool DeleteHydrogens() {
  PushUndo(0);
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  std::vector<int> map(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  int next = 0;
  // Atoms past the molecule's own (display extras) stay.
  for (int i = 1; i <= s.AtomCount; ++i)
    if (i > n || s.AtomElement[i] != 1) map[static_cast<std::size_t>(i)] = ++next;
  if (next != s.AtomCount) s.MoleculeChanged = 1;
  compactAtoms(map);
  // An atom placed from a hydrogen takes the lowest earlier atoms instead.
  measureKeepingReferences();
  return true;
}

namespace {

// Adds up to `count` hydrogens to the selected atom in the free directions of the shape.
int addToSelected(int count, const Shape* shape) {
  MoleculeStore& s = Store();
  // CurAtomIndex counts from 0.
  const int atom = s.CurAtomIndex + 1;
  if (atom < 1 || atom > moleculeAtomCount()) return 0;
  const Surroundings around = surroundingsOf(atom);
  const std::vector<TVector3> free =
      freeDirections(shape ? *shape : around.shape, around.used, atom, around.firstNeighbour);
  if (free.empty()) return 0;
  PushUndo(0);
  double length = covalent(s.AtomElement[atom]) + covalent(1);
  if (length <= 0.0) length = 1.0;
  const TVector3 origin = positionOf(atom);
  int added = 0;
  for (int h = 0; h < count && h < static_cast<int>(free.size()); ++h) {
    const TVector3 p = origin + free[static_cast<std::size_t>(h)] * length;
    addHydrogenOn(atom, around.firstNeighbour, p);
    ++added;
  }
  measureKeepingReferences();
  s.MoleculeChanged = 1;
  return added;
}

}  // namespace

int N1AtomH1_C() {
  return addToSelected(1, nullptr);
}

int addn1h2() {
  const Shape shape = Shape::Tetrahedral;
  return addToSelected(2, &shape);
}

int addn1h3() {
  const Shape shape = Shape::Tetrahedral;
  return addToSelected(3, &shape);
}

int AddTwoHydrogensToC1() {
  const Shape shape = Shape::Trigonal;
  return addToSelected(2, &shape);
}

int AddTwoHydrogensToC2() {
  const Shape shape = Shape::Tetrahedral;
  return addToSelected(2, &shape);
}

int AddThreeHydrogensToC1() {
  const Shape shape = Shape::Tetrahedral;
  return addToSelected(3, &shape);
}

int AdjustStructure() {
  PushUndo(0);
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  int moved = 0;
  for (int h = 1; h <= n; ++h) {
    if (s.AtomElement[h] != 1) continue;
    std::vector<int> around;
    if (FindNeighbours(h, around) != 1) continue;
    const int heavy = around[1];
    const TVector3 d = positionOf(h) - positionOf(heavy);
    const double length = covalent(s.AtomElement[heavy]) + covalent(1);
    if (d.Norm2() == 0.0 || length <= 0.0) continue;
    // Along the bond as it points now, at the covalent length.
    const TVector3 p = positionOf(heavy) + d.GetNormalized() * length;
    s.AtomX[h] = p.x;
    s.AtomY[h] = p.y;
    s.AtomZ[h] = p.z;
    ++moved;
  }
  if (moved > 0) {
    RegenerateZmatrix();
    s.MoleculeChanged = 1;
  }
  return moved;
}

}  // namespace model
