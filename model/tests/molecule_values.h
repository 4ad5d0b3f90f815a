// Molecules built as values for the tests of code that takes one: atoms from a table of label,
// element and position, with or without a cell; nothing of the store.
#pragma once

#include <vector>

#include "model/molecule_data.h"
#include "model/vector3.h"

namespace model::testing {

// An atom as a test's table gives it: its label, element and position (Å).
struct PlacedAtom {
  const char* symbol;
  int element;
  double x, y, z;
};

// The atoms in their order, without bonds, charges or a cell.
inline MoleculeData moleculeOf(const std::vector<PlacedAtom>& atoms) {
  MoleculeData m;
  for (const PlacedAtom& p : atoms) {
    MoleculeAtom& atom = m.atoms.emplace_back();
    atom.symbol = p.symbol;
    atom.element = p.element;
    atom.x = p.x;
    atom.y = p.y;
    atom.z = p.z;
  }
  return m;
}

// Water in the xy plane: O at the origin, two H 0.9572 Å from it, bonded to it, titled "water".
inline MoleculeData water() {
  MoleculeData m =
      moleculeOf({{"O", 8, 0, 0, 0}, {"H", 1, 0.9572, 0, 0}, {"H", 1, -0.2400, 0.9266, 0}});
  m.title = "water";
  m.bonds = {{1, 2, 1}, {1, 3, 1}};
  return m;
}

// The same atoms in the cell of the edge vectors a, b and c (Å) from `origin`.
inline MoleculeData inCell(const std::vector<PlacedAtom>& atoms, const TVector3& a,
                           const TVector3& b, const TVector3& c, const TVector3& origin = {}) {
  MoleculeData m = moleculeOf(atoms);
  m.cell.set = true;
  m.cell.origin = origin;
  m.cell.vectors = {a, b, c};
  return m;
}

}  // namespace model::testing
