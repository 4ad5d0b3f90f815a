#include <gtest/gtest.h>

#include <set>

#include "conformer/model/chain.h"
#include "conformer/model/change_signal.h"
#include "conformer/model/tests/model_builder.h"

using namespace molecule;
using namespace molecule::testing;

namespace {

std::size_t classCount(Molecule& m) {
  std::set<std::int64_t> distinct;
  for (const auto& [atom, c] : m.getSymmetryClasses()) distinct.insert(c);
  return distinct.size();
}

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
  auto split = build({{8}, {6}, {6}}, {{1, 2}});
  split->canonicalizeAtomOrder();
  EXPECT_EQ(split->getChain(0)->getAtoms()[0]->getIndex(), 0u);
  EXPECT_EQ(split->getChain(1)->getAtoms()[0]->getIndex() > 0u, true);
}
