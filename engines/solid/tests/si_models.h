// Silicon models in the store for the writer's tests and the pw.x checks: the two-atom
// primitive cell in pw.x's fcc orientation and the eight-atom conventional cube.
#pragma once

#include "engines/solid/tests/solid_fixture.h"
#include "model/molecule_store.h"

namespace solid::testing {

inline constexpr double kSiLattice = 5.43;  // Å

inline void storePrimitiveSilicon() {
  const double h = kSiLattice / 2;
  setCell({-h, 0, h}, {0, h, h}, {-h, h, 0});
  model::addAtom("Si", 14, 0, 0, 0);
  model::addAtom("Si", 14, kSiLattice / 4, kSiLattice / 4, kSiLattice / 4);
}

inline void storeConventionalSilicon() {
  const double a = kSiLattice;
  setCell({a, 0, 0}, {0, a, 0}, {0, 0, a});
  const double sites[8][3] = {{0, 0, 0},          {0.5, 0.5, 0},      {0.5, 0, 0.5},
                              {0, 0.5, 0.5},      {0.25, 0.25, 0.25}, {0.75, 0.75, 0.25},
                              {0.75, 0.25, 0.75}, {0.25, 0.75, 0.75}};
  for (const auto& s : sites) model::addAtom("Si", 14, s[0] * a, s[1] * a, s[2] * a);
}

}  // namespace solid::testing
