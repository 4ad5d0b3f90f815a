// Small molecules in Å for the point-group and bridge tests.
#pragma once

#include <cmath>

#include "model/atom.h"
#include "model/group.h"

namespace crystal::pointgroup::testing {

// The 2-fold axis is z and the molecule lies in the plane x = 0. Exact-text tests rely on this
// atom order and these digits.
inline model::TGroup<model::TAtom> Water() {
  model::TGroup<model::TAtom> atoms;
  atoms.Add(model::TAtom::Create(8, 0, 0, 0.1173));
  atoms.Add(model::TAtom::Create(1, 0, 0.7572, -0.4692));
  atoms.Add(model::TAtom::Create(1, 0, -0.7572, -0.4692));
  return atoms;
}

// Linear along z with the carbon at the origin, which is therefore the inversion centre.
inline model::TGroup<model::TAtom> CarbonDioxide() {
  model::TGroup<model::TAtom> atoms;
  atoms.Add(model::TAtom::Create(6, 0, 0, 0));
  atoms.Add(model::TAtom::Create(8, 0, 0, 1.16));
  atoms.Add(model::TAtom::Create(8, 0, 0, -1.16));
  return atoms;
}

inline model::TGroup<model::TAtom> Benzene() {
  model::TGroup<model::TAtom> atoms;
  for (int k = 0; k < 6; ++k) {
    // Steps of 60°: k = 1 puts the carbon at about (0.695, 1.204, 0), with its hydrogen further
    // out on the same ray.
    const double a = k * M_PI / 3;
    atoms.Add(model::TAtom::Create(6, 1.39 * std::cos(a), 1.39 * std::sin(a), 0));
    atoms.Add(model::TAtom::Create(1, 2.47 * std::cos(a), 2.47 * std::sin(a), 0));
  }
  return atoms;
}

inline model::TGroup<model::TAtom> Methane() {
  model::TGroup<model::TAtom> atoms;
  // The hydrogens take alternate corners of a cube with half edge d, so each C-H distance is d·√3,
  // about 1.09 Å.
  const double d = 0.629;
  atoms.Add(model::TAtom::Create(6, 0, 0, 0));
  atoms.Add(model::TAtom::Create(1, d, d, d));
  atoms.Add(model::TAtom::Create(1, -d, -d, d));
  atoms.Add(model::TAtom::Create(1, -d, d, -d));
  atoms.Add(model::TAtom::Create(1, d, -d, -d));
  return atoms;
}

// Bromochlorofluoromethane: no symmetry element.
inline model::TGroup<model::TAtom> Chiral() {
  // All five elements differ, so no operation can exchange two atoms, and the atoms do not share a
  // plane that could serve as a mirror.
  model::TGroup<model::TAtom> atoms;
  atoms.Add(model::TAtom::Create(6, 0, 0, 0));
  atoms.Add(model::TAtom::Create(1, 0.63, 0.63, 0.63));
  atoms.Add(model::TAtom::Create(9, -0.78, -0.78, 0.78));
  atoms.Add(model::TAtom::Create(17, -1.02, 1.02, -1.02));
  atoms.Add(model::TAtom::Create(35, 1.12, -1.12, -1.12));
  return atoms;
}

}  // namespace crystal::pointgroup::testing
