/*
 * Checks whole-molecule queries on small molecules built from atom and bond lists: totals, roles,
 * adjacency, rings, keyed data, geometry and the printed summary. In the geometry test the order
 * of steps matters, since each move starts from the positions the one before it left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "conformer/model/chain.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

TEST(MoleculeQueriesTest, EmptyMolecule) {
  Molecule m;
  EXPECT_EQ(m.getMass(), 0.0);
  EXPECT_EQ(m.getFormalCharge(), 0);
  EXPECT_EQ(m.getMultiplicity(), 1);
  EXPECT_EQ(m.getCenterOfMass(), Coordinate());
  // With no atoms there is no mean position, which shows as NaN, while the center of mass falls
  // back to the default coordinate.
  EXPECT_TRUE(std::isnan(m.getCentroid().x));
  EXPECT_EQ(m.getDipoleMoment(), Coordinate());
  EXPECT_TRUE(m.getAdjacencyMatrix().empty());
}

TEST(MoleculeQueriesTest, TotalsAndRoles) {
  auto radicals = build({{6}, {6}}, {});
  radicals->getAtom(0)->setMultiplicity(2);
  radicals->getAtom(1)->setMultiplicity(2);
  // Two doublets hold one unpaired electron each, and 2 + 1 gives 3. A stored multiplicity then
  // overrides this sum.
  EXPECT_EQ(radicals->getMultiplicity(), 3);
  radicals->setStoredMultiplicity(5);
  EXPECT_EQ(radicals->getMultiplicity(), 5);

  auto reaction = build({{6}, {8}, {7}}, {});
  reaction->getChain(0)->setReactionRole(2);
  EXPECT_FALSE(reaction->isReaction());
  reaction->getChain(1)->setReactionRole(3);
  EXPECT_FALSE(reaction->isReaction());
  reaction->getChain(2)->setReactionRole(4);
  EXPECT_TRUE(reaction->isReaction());

  auto m = build({{6}, {8, 0, 0, 0, -1}, {1}}, {{0, 1}, {0, 2}});
  EXPECT_EQ(m->getFormalCharge(), -1);
  EXPECT_EQ(m->getNumberOfHeavyAtoms(), 2u);
  EXPECT_EQ(m->getNumberOfHeavyAtomBonds(), 1u);
  // Bonds minus atoms plus chains: 2 - 3 + 1 is 0 here, and 5 - 5 + 1 is 1 for the ring below.
  EXPECT_EQ(m->getNumberOfRingClosures(), 0);
  std::vector<Atom*> heavy;
  m->getHeavyAtoms(heavy);
  EXPECT_EQ(heavy.size(), 2u);
  const auto adjacency = m->getAdjacencyMatrix();
  EXPECT_EQ(adjacency[0][2], 1);
  EXPECT_EQ(adjacency[2][0], 1);
  EXPECT_EQ(adjacency[1][2], 0);
  auto cycle = ring(5, 6, SINGLEBOND);
  EXPECT_EQ(cycle->getNumberOfRingAtoms(), 5u);
  EXPECT_EQ(cycle->getNumberOfRingBonds(), 5u);
  EXPECT_EQ(cycle->getNumberOfRingClosures(), 1);
  m->getData("energy") = {"1"};
  EXPECT_TRUE(m->hasData("energy"));
  EXPECT_FALSE(m->hasData("Energy"));
  EXPECT_TRUE(m->removeData("energy"));
  EXPECT_FALSE(m->removeData("energy"));
}

TEST(MoleculeQueriesTest, GeometryAndDipole) {
  auto m = build({{1, -1, 0, 0}, {1, 1, 0, 0}}, {});
  m->getAtom(0)->setPartialCharge(-0.5);
  m->getAtom(1)->setPartialCharge(0.5);
  const Coordinate dipole = m->getDipoleMoment();
  // (-0.5)(-1) + (0.5)(1) is 1, so the expected number is the unit factor itself.
  EXPECT_NEAR(dipole.x, 4.803683809570307, 1e-12);
  // The cached dipole stays until the caches are cleared.
  m->translate({1, 2, 3});
  EXPECT_EQ(m->getCentroid(), Coordinate(1, 2, 3));
  EXPECT_EQ(m->getDipoleMoment(), dipole);
  // Shifts both atoms by (-1, -2, -3), taking atom 1 from (2, 2, 3) to (1, 0, 0).
  m->moveCentroidTo({0, 0, 0});
  EXPECT_EQ(m->getAtom(1)->getPosition(), Coordinate(1, 0, 0));
  // Row vector times matrix: this rotation turns +x to -y.
  m->transform(makeRotationMatrix(M_PI / 2, {0, 0, 1}));
  EXPECT_NEAR(m->getAtom(1)->getPosition().y, -1.0, 1e-12);
  // Starting from 9 shows that the call overwrites its output arguments.
  double x = 9, y = 9, z = 9;
  m->getCenterOfMass(x, y, z);
  EXPECT_NEAR(x, 0.0, 1e-12);
}

TEST(MoleculeQueriesTest, Summary) {
  auto m = build({{6}}, {});
  m->setName("single");
  std::ostringstream text;
  text << *m;
  EXPECT_EQ(text.str(),
            "  Name: single\nCharge: 0\n  Mass: 12.0108\nContains 1 chains, 1 atoms and 0 bonds\n"
            "Contains 0 ring system(s) and 0 rotatable bond(s).\nCenter of mass is @{0, 0, 0}\n");
}
