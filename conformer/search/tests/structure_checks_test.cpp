#include "conformer/search/structure_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "conformer/model/tests/model_builder.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

using namespace conformer::model::testing;

// A planar ring of `n` carbons of radius `radius` about the origin, in the xy plane.
std::shared_ptr<Molecule> flatRing(int n, double radius, int type = SINGLEBOND) {
  auto m = ring(n, 6, type);
  for (int k = 0; k < n; ++k) {
    const double phi = 2 * std::numbers::pi * k / n;
    m->getAtom(k)->setPosition({radius * std::cos(phi), radius * std::sin(phi), 0});
  }
  return m;
}

// A bond of two oxygens crossing the xy plane at (x, 0, 0), along z.
void addPiercingBond(Molecule& m, double x) {
  Atom* a = m.addAtom(8);
  Atom* b = m.addAtom(8);
  a->setPosition({x, 0, -0.8});
  b->setPosition({x, 0, 0.8});
  m.addBond(a, b, SINGLEBOND);
}

TEST(StructureChecksTest, FindsBondsThroughRingsAndCrossingBonds) {
  struct Case {
    const char* label;
    std::shared_ptr<Molecule> molecule;
    bool tangled;
  };
  auto pierced = flatRing(6, 1.4, AROMBOND);
  addPiercingBond(*pierced, 0.0);
  auto near = flatRing(6, 1.4, AROMBOND);
  addPiercingBond(*near, 0.3);  // 0.3 Å from the centroid, within 0.4
  auto clear = flatRing(6, 1.4, AROMBOND);
  addPiercingBond(*clear, 0.5);
  auto big = flatRing(9, 1.9);
  addPiercingBond(*big, 0.0);  // no piercing test for nine-membered rings
  auto crossing =
      build({{6, -1, 0, 0}, {6, 1, 0, 0}, {6, 0, -1, 0.3}, {6, 0, 1, 0.3}}, {{0, 1}, {2, 3}});
  auto apart =
      build({{6, -1, 0, 0}, {6, 1, 0, 0}, {6, 0, -1, 1.0}, {6, 0, 1, 1.0}}, {{0, 1}, {2, 3}});
  // Bonds sharing an atom are never crossing, however close.
  auto sharing = build({{6, 0, 0, 0}, {6, 1, 0, 0}, {6, 1, 0.01, 0}}, {{0, 1}, {0, 2}});
  // Cyclopropane's own bonds lie near its centroid; an outside bond through it pierces.
  auto small = flatRing(3, 0.3);
  auto smallPierced = flatRing(3, 0.9);
  addPiercingBond(*smallPierced, 0.0);
  Case cases[] = {
      {"benzene pierced through its centre", pierced, true},
      {"bond 0.3 Å from the centroid", near, true},
      {"bond 0.5 Å from the centroid", clear, false},
      {"nine-membered ring", big, false},
      {"crossing bonds", crossing, true},
      {"bonds 1 Å apart", apart, false},
      {"bonds sharing an atom", sharing, false},
      {"small ring's own bonds", small, false},
      {"small ring pierced", smallPierced, true},
      {"empty molecule", std::make_shared<Molecule>(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(hasTangledGeometry(c.molecule.get(), 0.4, 0.6), c.tangled);
  }
  EXPECT_FALSE(hasTangledGeometry(nullptr, 0.4, 0.6));
}

}  // namespace
}  // namespace conformer::search
