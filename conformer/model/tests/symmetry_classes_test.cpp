/*
 * Tests a molecule's symmetry classes, and the canonical atom order and superposition checked with
 * them. Molecules are built from atom and bond lists, and classes are compared by how many there
 * are or which atoms share one, not by fixed values. The superposition tests move and renumber a
 * copy, or change its chemistry, then look at both the returned number and the coordinates left in
 * the molecule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "conformer/model/chain.h"
#include "conformer/model/change_signal.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

// Collapses the atom-to-class map to its distinct values, so a test can state how many classes
// there are without fixing their numbers.
std::size_t classCount(Molecule& m) {
  std::set<std::int64_t> distinct;
  for (const auto& [atom, c] : m.getSymmetryClasses()) distinct.insert(c);
  return distinct.size();
}

// Atomic numbers in the current atom order. Atoms of one element look alike here, so equal lists
// alone do not prove equal orders.
std::vector<int> elements(const Molecule& m) {
  std::vector<int> e;
  for (const auto& a : m.getAtoms()) e.push_back(a->getElement());
  return e;
}

}  // namespace

TEST(SymmetryClassesTest, ClassesOfSmallMolecules) {
  auto ethanol = build({{6}, {6}, {8}}, {{0, 1}, {1, 2}});
  EXPECT_EQ(classCount(*ethanol), 3u);
  auto ethane = build({{6}, {6}}, {{0, 1}});
  addHydrogens(*ethane, 0, 3);
  addHydrogens(*ethane, 1, 3);
  // Eight atoms but two classes: the carbons share one and the six hydrogens the other.
  EXPECT_EQ(classCount(*ethane), 2u);
  const auto& ethaneClasses = ethane->getSymmetryClasses();
  EXPECT_EQ(ethaneClasses.at(ethane->getAtom(0)), ethaneClasses.at(ethane->getAtom(1)));
  auto benzene = ring(6, 6, AROMBOND);
  for (int i = 0; i < 6; ++i) addHydrogens(*benzene, i, 1);
  EXPECT_EQ(classCount(*benzene), 2u);
  // Two disconnected copies share their classes atom for atom.
  auto twice = build({{6}, {8}, {6}, {8}}, {{0, 1}, {2, 3}});
  const auto& classes = twice->getSymmetryClasses();
  EXPECT_EQ(classes.at(twice->getAtom(0)), classes.at(twice->getAtom(2)));
  EXPECT_EQ(classes.at(twice->getAtom(1)), classes.at(twice->getAtom(3)));
  Molecule empty;
  std::map<Atom*, std::int64_t> none;
  EXPECT_EQ(empty.computeSymmetryClasses(none), 0);
}

TEST(SymmetryClassesTest, CachesUntilStereoIsCleared) {
  auto m = build({{6}, {6}, {8}}, {{0, 1}, {1, 2}});
  const auto* first = &m->getSymmetryClasses();
  std::map<Atom*, std::int64_t> copy;
  EXPECT_EQ(m->computeSymmetryClasses(copy), 3);
  EXPECT_EQ(copy, *first);
  int stereoSignals = 0;
  m->getChangeSignal().connect(
      0, [&](const Molecule&, signal_type kind) { stereoSignals += kind == STEREO_CLEARED; });
  m->clearStereoConfiguration();
  EXPECT_EQ(stereoSignals, 1);
  // The copy belongs to the test, so it still holds the earlier classes whatever the clearing did
  // to the map that `first` points to.
  EXPECT_EQ(m->getSymmetryClasses(), copy);
}

TEST(SymmetryClassesTest, CanonicalOrderIgnoresInputOrder) {
  // 2-aminopropanol-like tree, once in one order and once shuffled.
  auto make = [](unsigned seed) {
    auto m = build({{6}, {6}, {6}, {7}, {8}, {1}}, {{0, 1}, {1, 2}, {1, 3}, {2, 4}, {4, 5}});
    if (seed) m->shuffleAtoms(seed);
    m->canonicalizeAtomOrder();
    return m;
  };
  auto reference = make(0);
  const auto order = elements(*reference);
  for (unsigned seed : {3u, 11u, 29u}) {
    SCOPED_TRACE(seed);
    auto shuffled = make(seed);
    EXPECT_EQ(elements(*shuffled), order);
    // Equal element lists could hide two swapped carbons, so the bonds are checked too: lower
    // index first, and bond b joining the same two indices as in the reference.
    for (const auto& bond : shuffled->getBonds())
      EXPECT_LT(bond->getFirstAtom()->getIndex(), bond->getSecondAtom()->getIndex());
    for (std::size_t b = 0; b < shuffled->getNumberOfBonds(); ++b) {
      EXPECT_EQ(shuffled->getBond(b)->getFirstAtom()->getIndex(),
                reference->getBond(b)->getFirstAtom()->getIndex());
      EXPECT_EQ(shuffled->getBond(b)->getSecondAtom()->getIndex(),
                reference->getBond(b)->getSecondAtom()->getIndex());
    }
  }
  // Already canonical: nothing moves.
  auto again = make(0);
  again->canonicalizeAtomOrder();
  EXPECT_EQ(elements(*again), order);
  // A lone oxygen and a bonded carbon pair form two chains. Chain 0 must start at atom 0 and chain
  // 1 later, but which fragment comes first is left open.
  auto split = build({{8}, {6}, {6}}, {{1, 2}});
  split->canonicalizeAtomOrder();
  EXPECT_EQ(split->getChain(0)->getAtoms()[0]->getIndex(), 0u);
  EXPECT_EQ(split->getChain(1)->getAtoms()[0]->getIndex() > 0u, true);
}

namespace {

// 2-methylpropan-2-ol without its methyl hydrogens: the central carbon, the oxygen and its
// hydrogen are in classes of their own, the three methyl carbons share one.
std::shared_ptr<Molecule> butanolSkeleton() {
  // The methyl carbons sit about 120 degrees apart round the z axis (0.72² + 1.26² is close to
  // 1.45²). The hydrogen leans towards the first one, so a third of a turn does not map the
  // skeleton onto itself.
  return build({{6, 0, 0, 0},
                {8, 0, 0, 1.43},
                {6, 1.45, 0, -0.5},
                {6, -0.72, 1.26, -0.5},
                {6, -0.72, -1.26, -0.5},
                {1, 0.9, 0, 1.75}},
               {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}});
}

// Looking up one molecule's key in the other's map relies on equal structures getting equal class
// values whatever their atom order.
std::map<std::int64_t, std::vector<Coordinate>> positionsByClass(Molecule& m) {
  std::map<std::int64_t, std::vector<Coordinate>> out;
  for (const auto& [atom, c] : m.getSymmetryClasses()) out[c].push_back(atom->getPosition());
  return out;
}

}  // namespace

TEST(SymmetryClassesTest, SuperposesOntoAMovedAndRenumberedCopy) {
  auto m = butanolSkeleton();
  auto target = copyMolecule(m.get());
  Coordinate axis(1, 2, 2);
  axis.normalize();
  target->transform(makeRotationMatrix(2.5, axis));
  target->translate({4, -3, 7});
  target->shuffleAtoms(42);

  // The call moves `m` itself, so the positions read next are the fitted ones.
  EXPECT_NEAR(m->superposeOnto(*target), 0.0, 1e-6);
  // Every atom now lies on an atom of its class in the target.
  auto moved = positionsByClass(*m);
  for (auto& [c, wanted] : positionsByClass(*target)) {
    SCOPED_TRACE(c);
    // operator[] gives an empty list for a class that `m` lacks, so without this check the loop
    // below would pass without comparing anything.
    ASSERT_EQ(moved[c].size(), wanted.size());
    for (const Coordinate& p : moved[c]) {
      double nearest = 1e9;
      for (const Coordinate& q : wanted) nearest = std::min(nearest, distance(p, q));
      EXPECT_NEAR(nearest, 0.0, 1e-6);
    }
  }
  // A distorted copy leaves a residual.
  target->getAtom(0)->getPosition().x += 0.3;
  EXPECT_GT(m->superposeOnto(*target), 0.01);
}

TEST(SymmetryClassesTest, SuperpositionRefusesOtherMolecules) {
  auto m = butanolSkeleton();
  // Taken by value, since the same `m` goes through all the cases and each refusal must leave its
  // oxygen exactly here.
  const Coordinate before = m->getAtom(1)->getPosition();
  struct Case {
    const char* label;
    std::shared_ptr<Molecule> other;
  };
  auto sulfur = butanolSkeleton();
  sulfur->getAtom(1)->setElement(16);
  auto extraHydrogen = butanolSkeleton();
  addHydrogens(*extraHydrogen, 2, 1);
  auto charged = butanolSkeleton();
  charged->getAtom(1)->setFormalCharge(-1);
  const Case cases[] = {
      {"other element", sulfur}, {"an extra hydrogen", extraHydrogen}, {"other charge", charged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_TRUE(std::isnan(m->superposeOnto(*c.other)));
    EXPECT_EQ(m->getAtom(1)->getPosition(), before);
  }
  // Two atoms never make three pairs.
  auto co = build({{6}, {8, 0, 0, 1.1}}, {{0, 1, TRIPLEBOND}});
  // The copy has the same atoms and bonds, so only the number of atoms can cause this refusal.
  auto coCopy = copyMolecule(co.get());
  coCopy->translate({1, 1, 1});
  EXPECT_TRUE(std::isnan(co->superposeOnto(*coCopy)));
  EXPECT_EQ(co->getAtom(1)->getPosition(), Coordinate(0, 0, 1.1));
}
