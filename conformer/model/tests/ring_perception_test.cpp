/*
 * Checks ring perception, aromaticity, ring queries, ordering predicates and kekulization on small
 * molecules built in code from atom and bond lists. Bonds are later looked up by their position in
 * those lists, so reordering a list changes what an assertion looks at. Hydrogens are added as
 * explicit atoms before aromaticity or kekulization is asked for, because the expected answers
 * depend on them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "conformer/model/chain.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

std::vector<std::size_t> ringSizes(Chain& chain) {
  std::vector<std::size_t> sizes;
  for (const RingPtr& r : chain.getRings()) sizes.push_back(r->size());
  return sizes;
}

}  // namespace

TEST(RingPerceptionTest, SmallestRings) {
  using Sizes = std::vector<std::size_t>;
  // Naphthalene: two six-rings, never the ten-ring, in one system.
  auto naphthalene = build(
      {{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5}});
  // 11 bonds - 10 atoms + 1 = 2 independent rings. The ten-ring round the outside is the sum of
  // the two six-rings, so a smallest set leaves it out.
  Chain& n = *naphthalene->getChain(0);
  EXPECT_EQ(ringSizes(n), (Sizes{6, 6}));
  ASSERT_EQ(n.getRingSystems().size(), 1u);
  EXPECT_EQ(n.getRingSystems()[0]->size(), 10u);
  EXPECT_TRUE(naphthalene->getBond(5)->isInRing());

  // Cubane: five of the six faces.
  auto cubane = build({{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}}, {{0, 1},
                                                                 {1, 2},
                                                                 {2, 3},
                                                                 {3, 0},
                                                                 {4, 5},
                                                                 {5, 6},
                                                                 {6, 7},
                                                                 {7, 4},
                                                                 {0, 4},
                                                                 {1, 5},
                                                                 {2, 6},
                                                                 {3, 7}});
  // 12 bonds - 8 atoms + 1 = 5: the sixth face is the sum of the other five, so it isn't
  // independent.
  EXPECT_EQ(ringSizes(*cubane->getChain(0)), (Sizes{4, 4, 4, 4, 4}));

  // Spiro[4.4]nonane: two five-rings sharing atom 0, one system.
  auto spiro =
      build({{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}},
            {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 0}});
  EXPECT_EQ(ringSizes(*spiro->getChain(0)), (Sizes{5, 5}));
  // One shared atom is enough to join rings into a system; no shared bond is needed.
  EXPECT_EQ(spiro->getChain(0)->getRingSystems().size(), 1u);

  auto tree = build({{6}, {6}, {6}}, {{0, 1}, {1, 2}});
  EXPECT_TRUE(tree->getChain(0)->getRings().empty());
  EXPECT_FALSE(tree->getBond(0)->getRings());
  AtomSet ring;
  EXPECT_FALSE(tree->getAtom(0)->isInRing(&ring));
  EXPECT_TRUE(ring.empty());
}

TEST(RingPerceptionTest, AromaticityWithTheDefaultModel) {
  auto benzene =
      build({{6}, {6}, {6}, {6}, {6}, {6}},
            {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3, DOUBLEBOND}, {3, 4}, {4, 5, DOUBLEBOND}, {5, 0}});
  for (int i = 0; i < 6; ++i) addHydrogens(*benzene, i, 1);
  Chain& chain = *benzene->getChain(0);
  EXPECT_EQ(chain.getNumberOfAromaticRings(), 1u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(benzene->getAtom(i)->isAromatic());
    EXPECT_EQ(benzene->getCachedHybridization(benzene->getAtom(i)), kSp2);
  }
  // The carbons took indices 0 to 5, so atom 6 is a hydrogen, bonded to an aromatic atom but on no
  // ring.
  EXPECT_FALSE(benzene->getAtom(6)->isAromatic());

  // Cyclopentadiene's sp3 carbon gives four pi electrons: not aromatic. Pyrrole is.
  auto cyclopentadiene = build({{6}, {6}, {6}, {6}, {6}},
                               {{0, 1, DOUBLEBOND}, {1, 2}, {2, 3, DOUBLEBOND}, {3, 4}, {4, 0}});
  for (int i = 0; i < 4; ++i) addHydrogens(*cyclopentadiene, i, 1);
  addHydrogens(*cyclopentadiene, 4, 2);
  EXPECT_EQ(cyclopentadiene->getChain(0)->getNumberOfAromaticRings(), 0u);
  auto pyrrole = build({{7}, {6}, {6}, {6}, {6}},
                       {{0, 1}, {1, 2, DOUBLEBOND}, {2, 3}, {3, 4, DOUBLEBOND}, {4, 0}});
  for (int i = 0; i < 5; ++i) addHydrogens(*pyrrole, i, 1);
  // Nitrogen's lone pair adds two electrons to the four of the double bonds: six, which fits 4n +
  // 2 with n = 1.
  EXPECT_EQ(pyrrole->getChain(0)->getNumberOfAromaticRings(), 1u);

  // Same answer after a second perception (no ring is listed twice).
  benzene->getChain(0)->clearDerivedData();
  // The reference taken before the clearing is used again, so clearing must keep the Chain object
  // and drop only what was derived from it.
  EXPECT_EQ(chain.getNumberOfAromaticRings(), 1u);
}

TEST(RingPerceptionTest, SameRingQueries) {
  auto bicyclic = build({{6}, {6}, {6}, {6}, {6}, {6}, {6}},
                        {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 3}, {5, 6}});
  Chain& chain = *bicyclic->getChain(0);
  RingList rings;
  EXPECT_TRUE(chain.inSameRing(bicyclic->getAtom(0), bicyclic->getAtom(1), &rings));
  EXPECT_EQ(rings.size(), 1u);
  EXPECT_FALSE(chain.inSameRing(bicyclic->getAtom(0), bicyclic->getAtom(4), &rings));
  EXPECT_FALSE(chain.inSameRing(bicyclic->getAtom(0), bicyclic->getAtom(6)));
  // Both ends of this bond are ring atoms, yet the bond closes no ring.
  EXPECT_FALSE(bicyclic->getBond(3)->isInRing());
  AtomSet system;
  EXPECT_TRUE(bicyclic->getAtom(4)->isInRingSystem(&system));
  // Three, not six: a bond between two rings doesn't merge their systems.
  EXPECT_EQ(system.size(), 3u);

  // Within this set atom 0 touches only atom 2, as its other neighbour, atom 1, is left out; a
  // ring atom needs two.
  AtomSet path = {bicyclic->getAtom(0), bicyclic->getAtom(2), bicyclic->getAtom(3)};
  std::string err;
  EXPECT_FALSE(checkRing(path, [&](const std::string& text) { err += text + "\n"; }));
  EXPECT_NE(err.find("Incorrect ring, atom C0 has 1 neighbours in the ring.\nThe ring is "),
            std::string::npos);
}

TEST(RingPerceptionTest, OrderingPredicates) {
  auto m = build({{6}, {6}, {6}}, {{0, 1}});
  auto a = std::make_shared<AtomSet>(AtomSet{m->getAtom(0), m->getAtom(1)});
  auto same = std::make_shared<AtomSet>(*a);
  auto larger = std::make_shared<AtomSet>(AtomSet{m->getAtom(0), m->getAtom(1), m->getAtom(2)});
  // Equal contents behind different pointers are neither less nor greater, so the order comes from
  // the atoms, not the addresses.
  EXPECT_FALSE(ringSetLess(a, same));
  EXPECT_FALSE(ringSetLess(same, a));
  EXPECT_TRUE(ringSetLess(a, larger));
  EXPECT_FALSE(ringSetLess(larger, a));

  EXPECT_TRUE(chainLess(m->getChain(0), m->getChain(1)));
  EXPECT_FALSE(chainLess(m->getChain(1), m->getChain(0)));
  Chain empty(m.get(), 5);
  EXPECT_THROW(chainLess(&empty, m->getChain(0)), std::out_of_range);

  const ClassRecord high{5, m->getAtom(2), 2}, low{3, m->getAtom(0), 0},
      lowLater{3, m->getAtom(1), 1};
  // The larger first value goes first, 5 before 3; between equal 3s, the record with the lower
  // atom and last value does.
  EXPECT_TRUE(classRecordLess(high, low));
  EXPECT_TRUE(classRecordLess(low, lowLater));
  EXPECT_FALSE(classRecordLess(lowLater, low));
}

namespace {

// Works only while the ring's bonds are the first in the molecule, so hydrogens must be attached
// after the ring is made.
std::vector<int> ringBondTypes(const Molecule& m, int ringSize) {
  std::vector<int> types;
  for (int b = 0; b < ringSize; ++b) types.push_back(m.getBond(b)->getType());
  return types;
}

int countType(const std::vector<int>& types, int type) {
  return static_cast<int>(std::count(types.begin(), types.end(), type));
}

}  // namespace

TEST(KekulizationTest, AssignsAlternatingDoubleBonds) {
  // Rings of aromatic-typed bonds with their hydrogens; the element and charge at ring
  // position 0 as given, pyrrole with its N-H. A carbocation's empty orbital takes no double
  // bond: tropylium's go to the six neutral carbons, or one of them would be left to take a
  // hydrogen. The three-ring has too few atoms for the model's aromaticity.
  struct Case {
    const char* label;
    // The expected `doubles` is half the atoms that take part: pyridine 6 / 2 = 3, pyrrole without
    // its nitrogen 4 / 2 = 2, tropylium without its charged carbon 6 / 2 = 3.
    int size, firstElement, firstHydrogens, firstCharge, doubles;
    bool doubleAtFirst;
    std::size_t aromaticRings;
  } cases[] = {
      {"benzene", 6, 6, 1, 0, 3, true, 1},
      {"pyridine", 6, 7, 0, 0, 3, true, 1},
      {"pyrrole", 5, 7, 1, 0, 2, false, 1},
      {"pyrylium", 6, 8, 0, 1, 3, true, 1},
      {"tropylium", 7, 6, 1, 1, 3, false, 1},
      {"cyclopentadienide", 5, 6, 1, -1, 2, false, 1},
      {"cyclopropenylium", 3, 6, 1, 1, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto m = ring(c.size, 6, AROMBOND);
    m->getAtom(0)->setElement(c.firstElement);
    m->getAtom(0)->setFormalCharge(c.firstCharge);
    // The hydrogens must be on before kekulize(): with nitrogen at position 0, one hydrogen means
    // no double bond there (pyrrole), none means one (pyridine).
    addHydrogens(*m, 0, c.firstHydrogens);
    for (int i = 1; i < c.size; ++i) addHydrogens(*m, i, 1);
    m->kekulize();
    const auto types = ringBondTypes(*m, c.size);
    EXPECT_EQ(countType(types, DOUBLEBOND), c.doubles);
    EXPECT_EQ(countType(types, AROMBOND), 0);
    // No atom carries two double bonds.
    for (int i = 0; i < c.size; ++i) {
      int doubles = 0;
      for (const Bond* b : m->getAtom(i)->getBonds()) doubles += b->getType() == DOUBLEBOND;
      EXPECT_LE(doubles, 1);
    }
    // The first and last ring bonds are the two that meet at atom 0.
    const bool atFirst = types[0] == DOUBLEBOND || types[c.size - 1] == DOUBLEBOND;
    EXPECT_EQ(atFirst, c.doubleAtFirst);
    EXPECT_EQ(m->getChain(0)->getNumberOfAromaticRings(), c.aromaticRings);
  }
  // Two carbons with two hydrogens each joined by one aromatic bond: a double bond.
  auto pair = build({{6}, {6}}, {{0, 1, AROMBOND}});
  // With two hydrogens, each carbon needs two more bonds to reach four, so the aromatic bond must
  // become double although it is on no ring.
  addHydrogens(*pair, 0, 2);
  addHydrogens(*pair, 1, 2);
  pair->kekulize();
  EXPECT_EQ(pair->getBond(0)->getType(), DOUBLEBOND);
}
