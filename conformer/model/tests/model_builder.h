// Builds small molecules for the model's tests from atom and bond lists.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"

namespace conformer::model::testing {

struct AtomSpec {
  int element;
  double x = 0, y = 0, z = 0;
  int charge = 0;
};
struct BondSpec {
  int a, b, type = SINGLEBOND;
};

inline std::shared_ptr<Molecule> build(std::initializer_list<AtomSpec> atoms,
                                       std::initializer_list<BondSpec> bonds) {
  auto m = std::make_shared<Molecule>();
  for (const AtomSpec& a : atoms) m->addAtom(a.element, a.charge)->setPosition({a.x, a.y, a.z});
  for (const BondSpec& b : bonds) m->addBond(m->getAtom(b.a), m->getAtom(b.b), b.type);
  return m;
}

// A ring of `n` atoms of `element` joined by bonds of `type`, atoms 0..n-1 on a circle.
inline std::shared_ptr<Molecule> ring(int n, int element, int type) {
  auto m = std::make_shared<Molecule>();
  for (int i = 0; i < n; ++i) m->addAtom(element);
  for (int i = 0; i < n; ++i) m->addBond(m->getAtom(i), m->getAtom((i + 1) % n), type);
  return m;
}

// Adds `count` hydrogens to atom `index`.
inline void addHydrogens(Molecule& m, std::size_t index, int count) {
  Atom* heavy = m.getAtom(index);
  for (int i = 0; i < count; ++i) m.addBond(heavy, m.addAtom(1), SINGLEBOND);
}

// CHFClBr with its carbon at the origin and the substituents at tetrahedral positions;
// `mirrored` swaps the F and Cl positions.
inline std::shared_ptr<Molecule> stereocentre(bool mirrored) {
  const double p[4][3] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
  const int elements[4] = {9, 17, 35, 1};
  auto m = build({{6}}, {});
  for (int i = 0; i < 4; ++i) {
    const int k = mirrored && i < 2 ? 1 - i : i;
    Atom* s = m->addAtom(elements[i]);
    s->setPosition({p[k][0], p[k][1], p[k][2]});
    m->addBond(m->getAtom(0), s, SINGLEBOND);
  }
  return m;
}

}  // namespace conformer::model::testing
