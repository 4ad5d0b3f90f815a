// Crystals as values for the writer's tests and the pw.x checks, and the same crystals put in
// the store: the two-atom primitive silicon cell in pw.x's fcc orientation and the eight-atom
// conventional cube.
#pragma once

#include <vector>

#include "engines/solid/tests/solid_fixture.h"
#include "fileio/molecule_data.h"
#include "model/molecule_store.h"

namespace solid::testing {

inline constexpr double kSiLattice = 5.43;  // Å

inline fileio::MoleculeData primitiveSilicon() {
  const double h = kSiLattice / 2, q = kSiLattice / 4;
  return crystalOf({{{-h, 0, h}, {0, h, h}, {-h, h, 0}}},
                   {{"Si", 14, 0, 0, 0}, {"Si", 14, q, q, q}});
}

inline fileio::MoleculeData conventionalSilicon() {
  const double a = kSiLattice;
  const double sites[8][3] = {{0, 0, 0},          {0.5, 0.5, 0},      {0.5, 0, 0.5},
                              {0, 0.5, 0.5},      {0.25, 0.25, 0.25}, {0.75, 0.75, 0.25},
                              {0.75, 0.25, 0.75}, {0.25, 0.75, 0.75}};
  std::vector<PlacedAtom> placed;
  for (const auto& s : sites) placed.push_back({"Si", 14, s[0] * a, s[1] * a, s[2] * a});
  return crystalOf({{{a, 0, 0}, {0, a, 0}, {0, 0, a}}}, placed);
}

// The crystal as the main molecule: its cell set (the shown corners built), then its atoms.
inline void storeCrystal(const fileio::MoleculeData& crystal) {
  const auto& v = crystal.cell.vectors;
  setCell(v[0], v[1], v[2]);
  for (const fileio::MoleculeAtom& a : crystal.atoms)
    model::addAtom(a.symbol.str(), a.element, a.x, a.y, a.z);
}

inline void storePrimitiveSilicon() {
  storeCrystal(primitiveSilicon());
}
inline void storeConventionalSilicon() {
  storeCrystal(conventionalSilicon());
}

}  // namespace solid::testing
