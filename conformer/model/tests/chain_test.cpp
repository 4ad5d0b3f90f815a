/*
 * Checks rotatable-bond counts, bond-distance shells, backbone detection, the chain summary and
 * the chemical and ring predicates on small molecules built in place. Each test builds its own
 * molecules, so no molecule passes from one test to another. Atoms and bonds are addressed by the
 * index they got when built, which makes the order of the build lists part of the expectations.
 * The shell test also compares addresses, because the chain keeps its shell lists and extends them
 * on demand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "conformer/model/chain.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

// Carbons get indices 0 to carbons-1, and bond i joins carbons i and i+1. Hydrogens follow after
// them, three on an end carbon and two on an inner one, which suits chains of two or more carbons.
std::shared_ptr<Molecule> alkane(int carbons, bool hydrogens) {
  auto m = std::make_shared<Molecule>();
  for (int i = 0; i < carbons; ++i) m->addAtom(6);
  for (int i = 1; i < carbons; ++i) m->addBond(m->getAtom(i - 1), m->getAtom(i), SINGLEBOND);
  if (hydrogens)
    for (int i = 0; i < carbons; ++i) addHydrogens(*m, i, i == 0 || i == carbons - 1 ? 3 : 2);
  return m;
}

}  // namespace

// A bond at a terminal atom does not count. Bare butane therefore has only its middle bond, while
// with hydrogens the end carbons are no longer terminal and 3 count; ethane goes from 0 to 1 the
// same way.
TEST(ChainTest, RotatableBonds) {
  struct Case {
    const char* label;
    int carbons;
    bool hydrogens;
    unsigned rotatable;
  } cases[] = {{"butane", 4, false, 1},
               {"butane with H", 4, true, 3},
               {"ethane", 2, false, 0},
               {"ethane with H", 2, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(alkane(c.carbons, c.hydrogens)->getNumberOfRotatableBonds(), c.rotatable);
  }
  auto cyclohexane = ring(6, 6, SINGLEBOND);
  EXPECT_FALSE(isRotatableBond(cyclohexane->getBond(0)));
  auto butene = alkane(4, false);
  butene->getBond(1)->setType(DOUBLEBOND);
  EXPECT_EQ(butene->getNumberOfRotatableBonds(), 0u);
}

TEST(ChainTest, BondDistanceShells) {
  auto hexane = alkane(6, false);
  Chain& chain = *hexane->getChain(0);
  const auto& shells = chain.getAtomsAtBondDistance(hexane->getAtom(0), 3);
  ASSERT_EQ(shells.size(), 3u);
  for (unsigned k = 0; k < 3; ++k) {
    ASSERT_EQ(shells[k].size(), 1u);
    EXPECT_EQ((*shells[k].begin())->getIndex(), k + 1);
  }
  // A smaller distance returns the list already kept, still with three shells, so a caller may get
  // more shells than it asked for.
  EXPECT_EQ(&chain.getAtomsAtBondDistance(hexane->getAtom(0), 2), &shells);
  EXPECT_EQ(chain.getAtomsAtBondDistance(hexane->getAtom(0), 2).size(), 3u);
  // Growing a list from its last shell gives the same as building it at once.
  EXPECT_EQ(chain.getAtomsAtBondDistance(hexane->getAtom(0), 5)[4].size(), 1u);
  // From atom 2 the shells are {1, 3}, {0, 4} and {5}, so the third holds one atom.
  EXPECT_EQ(chain.getAtomsAtBondDistance(hexane->getAtom(2), 4)[2].size(), 1u);
  Molecule other;
  EXPECT_TRUE(chain.getAtomsAtBondDistance(other.addAtom(6), 2).empty());
  EXPECT_TRUE(chain.getAtomsAtBondDistance(nullptr, 2).empty());
  auto benzene = ring(6, 6, SINGLEBOND);
  const auto& ringShells = benzene->getChain(0)->getAtomsAtBondDistance(benzene->getAtom(0), 3);
  // Going both ways round the ring, the shells hold 2, 2 and 1 atoms: the opposite atom is met
  // from both sides but counted once.
  EXPECT_EQ(ringShells[0].size(), 2u);
  EXPECT_EQ(ringShells[1].size(), 2u);
  EXPECT_EQ(ringShells[2].size(), 1u);
}

TEST(ChainTest, PeptideBackbone) {
  // Glycylglycine without hydrogens: N-CA-C(=O)-N-CA-C(=O)-O.
  auto m = build({{7}, {6}, {6}, {8}, {7}, {6}, {6}, {8}, {8}, {6}}, {{0, 1},
                                                                      {1, 2},
                                                                      {2, 3, DOUBLEBOND},
                                                                      {2, 4},
                                                                      {4, 5},
                                                                      {5, 6},
                                                                      {6, 7, DOUBLEBOND},
                                                                      {6, 8},
                                                                      {1, 9}});
  // Atom 9 is a carbon hanging on atom 1 and is the one atom here that stays outside the backbone.
  const AtomSet& backbone = m->getChain(0)->getBackboneAtoms();
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8}) EXPECT_TRUE(backbone.count(m->getAtom(i))) << i;
  EXPECT_FALSE(backbone.count(m->getAtom(9)));
  EXPECT_EQ(m->getBackboneAtoms(), backbone);
  EXPECT_TRUE(isBackboneBond(m->getBond(0)));
  EXPECT_FALSE(isBackboneBond(m->getBond(8)));
  EXPECT_FALSE(isBackboneBond(nullptr));
  EXPECT_TRUE(m->getAtom(3)->isBackboneAtom());
  EXPECT_TRUE(m->getBond(1)->isBackboneBond());
  // Two bonds from the nitrogen lie atoms 2 and 9, both reached through atom 1.
  EXPECT_EQ(m->getAtom(0)->getAtomsAtBondDistance(2)[1].size(), 2u);
}

TEST(ChainTest, SummaryAndStereoMaps) {
  auto m = build({{6}}, {});
  m->getChain(0)->setName("one");
  std::ostringstream text;
  text << *m->getChain(0);
  EXPECT_EQ(text.str(),
            "  Name: one\nCharge: 0\n  Mass: 12.0108\nContains 1 atoms and 0 bonds.\n"
            "Contains 0 ring system(s) and 0 rotatable bond(s).\nAtoms:\n");
  EXPECT_TRUE(m->getChain(0)->getChiralities().empty());
  EXPECT_TRUE(m->getChiralities().empty());
}

TEST(ChemicalPredicatesTest, FunctionalGroups) {
  // Acetic acid: C0 C1(=O2) O3 with the hydroxyl hydrogen.
  auto acid = build({{6}, {6}, {8}, {8}, {1}}, {{0, 1}, {1, 2, DOUBLEBOND}, {1, 3}, {3, 4}});
  EXPECT_TRUE(isCarboxylicAcidOxygen(acid->getAtom(2)));
  EXPECT_TRUE(isCarboxylicAcidOxygen(acid->getAtom(3)));
  EXPECT_TRUE(isCarbonylCarbon(acid->getAtom(1)));
  EXPECT_TRUE(isCarbonylOxygen(acid->getAtom(2)));
  EXPECT_FALSE(isCarbonylOxygen(acid->getAtom(3)));
  // The last number in an atom's braces is its formal charge; the oxygen with -1 passes although
  // it has no hydrogen.
  auto acetate = build({{6}, {6}, {8}, {8, 0, 0, 0, -1}}, {{0, 1}, {1, 2, DOUBLEBOND}, {1, 3}});
  EXPECT_TRUE(isCarboxylicAcidOxygen(acetate->getAtom(3)));
  // Methyl acetate: the carbonyl oxygen passes, the ether oxygen does not.
  auto ester = build({{6}, {6}, {8}, {8}, {6}}, {{0, 1}, {1, 2, DOUBLEBOND}, {1, 3}, {3, 4}});
  EXPECT_TRUE(isCarboxylicAcidOxygen(ester->getAtom(2)));
  EXPECT_FALSE(isCarboxylicAcidOxygen(ester->getAtom(3)));
  auto ethanol = build({{6}, {6}, {8}, {1}}, {{0, 1}, {1, 2}, {2, 3}});
  EXPECT_FALSE(isCarboxylicAcidOxygen(ethanol->getAtom(2)));
  EXPECT_FALSE(isCarbonylCarbon(nullptr));

  auto amide = build({{6}, {6}, {8}, {7}}, {{0, 1}, {1, 2, DOUBLEBOND}, {1, 3}});
  EXPECT_TRUE(isAmideNitrogen(amide->getAtom(3)));
  auto sulfone =
      build({{6}, {16}, {8}, {8}, {6}}, {{0, 1}, {1, 2, DOUBLEBOND}, {1, 3, DOUBLEBOND}, {1, 4}});
  EXPECT_TRUE(isSulfoneSulfur(sulfone->getAtom(1)));
  EXPECT_FALSE(isSulfoxideSulfur(sulfone->getAtom(1)));
  EXPECT_EQ(countSp2OxygenNeighbours(sulfone->getAtom(1)), 2);
  EXPECT_TRUE(isDivalentOxygen(ester->getAtom(3)));
}

TEST(ChemicalPredicatesTest, RingPredicates) {
  // Indane-like fused 5-6 system: atoms 0-5 the six-ring, 4,5,6,7,8 the five-ring.
  auto fused =
      build({{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}},
            {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 6}, {6, 7}, {7, 8}, {8, 5}});
  RingList rings;
  // Atom 4 lies in both rings, but the list receives only the ring of the size asked for.
  EXPECT_TRUE(isInRingOfSize(fused->getAtom(4), 5, &rings));
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->size(), 5u);
  // Size 0 stands for a ring of any size.
  EXPECT_TRUE(isInRingOfSize(fused->getAtom(4), 0));
  EXPECT_FALSE(isInRingOfSize(fused->getAtom(7), 6));
  EXPECT_EQ(getSharedRingSize(fused->getAtom(0), fused->getAtom(2)), 6);
  // Atoms 0 and 7 share neither small ring, but both lie on the outer ring of 6 + 5 - 2 = 9 atoms.
  EXPECT_EQ(getSharedRingSize(fused->getAtom(0), fused->getAtom(7)), 9);
  EXPECT_TRUE(findSharedRings(fused->getAtom(4), fused->getAtom(5)));
  // Atoms 4 and 5 are both common to the two rings, so the test asks for some atom and not for a
  // particular one.
  Atom* common = nullptr;
  EXPECT_TRUE(findCommonAtom(*fused->getRings()[0], *fused->getRings()[1], &common));
  EXPECT_NE(common, nullptr);

  auto spiro =
      build({{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}},
            {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 0}});
  std::vector<AtomSet> groups;
  // Atom 0 belongs to both five-rings, and its neighbours fall into {1, 4} and {5, 8}, which have
  // no atom in common. In the decalin below, neighbour 5 of atom 4 lies in both rings, so no such
  // split exists.
  EXPECT_TRUE(groupRingNeighbours(spiro->getAtom(0), nullptr, &groups));
  EXPECT_EQ(groups.size(), 2u);
  auto decalin = build(
      {{6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}, {6}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5}});
  EXPECT_FALSE(groupRingNeighbours(decalin->getAtom(4)));

  std::vector<std::vector<Atom*>> lists;
  getRingAtomLists(fused->getRings(), lists);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].front()->getIndex(), 0u);
  EXPECT_TRUE(std::is_sorted(lists[1].begin(), lists[1].end(),
                             [](Atom* a, Atom* b) { return a->getIndex() < b->getIndex(); }));
}
