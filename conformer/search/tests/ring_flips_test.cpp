/*
 * Checks the flippers that fold part of a ring through the plane of its hinges to reach another
 * pucker. A chair cyclohexane built by hand gives known positions and atom order, so single
 * flippers can be examined atom by atom; rings from SMILES cover the ring kinds and the size
 * limits. Flips are judged by the side of a plane on which atoms lie and by bond lengths, which a
 * flip must not change.
 */
#include "conformer/search/ring_flips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "conformer/model/chain.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/search/tests/search_fixture.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

using namespace conformer::search::testing;
using RingFlipTest = SearchOperators;

// Chair cyclohexane, ring atoms 0-5 along the ring, each with an axial and an equatorial
// hydrogen.
std::shared_ptr<Molecule> chairCyclohexane() {
  auto m = std::make_shared<Molecule>();
  const double radius = 1.44, pucker = 0.25;
  for (int k = 0; k < 6; ++k) {
    // Even atoms sit 0.25 above the mean plane and odd ones 0.25 below. Neighbours are 1.44 apart
    // in the plane and 0.5 in height, which gives a C-C bond of about 1.52.
    const double phi = std::numbers::pi / 3 * k, up = k % 2 ? -1.0 : 1.0;
    m->addAtom(6)->setPosition({radius * std::cos(phi), radius * std::sin(phi), up * pucker});
  }
  for (int k = 0; k < 6; ++k) m->addBond(m->getAtom(k), m->getAtom((k + 1) % 6), SINGLEBOND);
  // Hydrogens are added after the six carbons are in place, so ring atoms keep indices 0 to 5 and
  // the hydrogens of atom k get 6 + 2k and 7 + 2k.
  for (int k = 0; k < 6; ++k) {
    const Coordinate c = m->getAtom(k)->getPosition();
    const double up = k % 2 ? -1.0 : 1.0;
    Atom* axial = m->addAtom(1);
    axial->setPosition(c + Coordinate(0, 0, up * 1.09));
    Atom* equatorial = m->addAtom(1);
    equatorial->setPosition(c + Coordinate(c.x, c.y, -up * 0.3) * (1.0 / radius));
    m->addBond(m->getAtom(k), axial, SINGLEBOND);
    m->addBond(m->getAtom(k), equatorial, SINGLEBOND);
  }
  return m;
}

// The value is a distance scaled by the size of the triangle, so only its sign is meaningful.
// Multiplying the values of two atoms gives a negative result for opposite sides and a positive
// one for the same side.
double sideOfPlane(const Molecule& m, int atom, const int (&plane)[3]) {
  const Coordinate& a = m.getAtom(plane[0])->getPosition();
  const Coordinate normal =
      cross(m.getAtom(plane[1])->getPosition() - a, m.getAtom(plane[2])->getPosition() - a);
  return dot(normal, m.getAtom(atom)->getPosition() - a);
}

TEST_F(RingFlipTest, CyclohexaneHasNineFlippersAndTheOneThreeFlipMakesABoat) {
  auto m = chairCyclohexane();
  const auto& flippers = m->getChain(0)->getFlippers(-1, -1);
  // Six pairs of ring atoms are two bonds apart and three pairs are three bonds apart, which makes
  // nine hinge pairs.
  ASSERT_EQ(flippers.size(), 9u);
  auto* first = static_cast<RingFlipper*>(flippers[0].get());
  ASSERT_EQ(first->atomA, m->getAtom(0));
  ASSERT_EQ(first->atomB, m->getAtom(2));
  EXPECT_EQ(first->flapAtomA, m->getAtom(1));
  EXPECT_EQ(first->flap.size(), 3u);  // the carbon between the hinges and its hydrogens

  // Atoms 0, 2, 3 and 5 are coplanar: 1 and 4 lie on opposite sides in a chair, on one side
  // in a boat.
  const int plane[3] = {0, 2, 3};
  EXPECT_LT(sideOfPlane(*m, 1, plane) * sideOfPlane(*m, 4, plane), 0);
  // Lengths are taken before the flip, as it changes the positions in place.
  const std::vector<double> lengths = bondLengths(*m);
  EXPECT_TRUE(first->flip(0.0));
  EXPECT_GT(sideOfPlane(*m, 1, plane) * sideOfPlane(*m, 4, plane), 0);
  expectSameLengths(lengths, bondLengths(*m));
}

TEST_F(RingFlipTest, AOneFourPairFlapsTheLowerIndexPath) {
  auto m = chairCyclohexane();
  std::vector<std::shared_ptr<Flipper>> flippers;
  buildRingFlippers(*m->getChain(0), flippers, -1, -1);
  for (const auto& f : flippers) {
    auto* flipper = static_cast<RingFlipper*>(f.get());
    if (flipper->atomA != m->getAtom(0) || flipper->atomB != m->getAtom(3)) continue;
    // Two equal paths join atoms 0 and 3. The one through 1 and 2 moves, and the one through 5 and
    // 4 stays as the anchor.
    EXPECT_EQ(flipper->flapAtomA, m->getAtom(1));
    EXPECT_EQ(flipper->anchorAtomA, m->getAtom(5));
    return;
  }
  // Reached only if the loop found no such pair; without it the test would pass having checked
  // nothing.
  ADD_FAILURE() << "no flipper for the 1,4 pair";
}

TEST_F(RingFlipTest, LimitsAndRingKindsThatGiveNoFlipper) {
  // A limit of -1 means no limit. maxRingSize is exclusive, so 6 already drops six-membered rings
  // while 7 keeps them. With maxFlipDistance 1 only the six 1,3 pairs of the chair remain of its
  // nine.
  struct Case {
    const char* label;
    const char* smiles;  // null for the chair
    int maxRingSize, maxFlipDistance;
    std::size_t expected;
  } cases[] = {
      {"cyclopropane", "C1CC1", -1, -1, 0},
      {"benzene", "c1ccccc1", -1, -1, 0},
      {"maxRingSize 6 skips six rings", nullptr, 6, -1, 0},
      {"maxRingSize 7 keeps them", nullptr, 7, -1, 9},
      {"maxRingSize 0", nullptr, 0, -1, 0},
      {"maxFlipDistance 0", nullptr, -1, 0, 0},
      {"maxFlipDistance 1 keeps the 1,3 flaps", nullptr, -1, 1, 6},
      {"cyclopentane", "C1CCCC1", -1, -1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::shared_ptr<Molecule> m;
    if (c.smiles)
      m = fromSmiles(c.smiles);
    else
      m = chairCyclohexane();
    ASSERT_TRUE(m);
    std::vector<std::shared_ptr<Flipper>> flippers;
    buildRingFlippers(*m->getChain(0), flippers, c.maxRingSize, c.maxFlipDistance);
    EXPECT_EQ(flippers.size(), c.expected);
  }
}

TEST_F(RingFlipTest, FlipsOfDrugLikeRingsKeepEveryBond) {
  for (const char* smiles : {"CC1CCC(CC1)C(C)C", "C1CCC2(CC1)CCCCC2", "OC1CCN(C)CC1"}) {
    SCOPED_TRACE(smiles);
    auto m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    const std::vector<double> lengths = bondLengths(*m);
    const auto& flippers = m->getChain(0)->getFlippers(-1, -1);
    EXPECT_FALSE(flippers.empty());
    // Each flip starts from the geometry the last one left. The result is not checked, because a
    // refused flip must keep the bonds as well.
    for (const auto& flipper : flippers) flipper->flip(std::numbers::pi / 2);
    expectSameLengths(lengths, bondLengths(*m));
  }
}

TEST_F(RingFlipTest, AHingeBondOutOfPlaneRefusesTheFlip) {
  auto m = chairCyclohexane();
  auto* flipper = static_cast<RingFlipper*>(m->getChain(0)->getFlippers(-1, -1)[0].get());
  // Lift the anchor of the hinge far out of the ring's plane.
  flipper->anchorCoordA->z += 2.0;
  // The snapshot is taken after the anchor has been lifted, so that this deliberate change is not
  // counted as movement by the flip.
  std::vector<Coordinate> before;
  for (const auto& atom : m->getAtoms()) before.push_back(atom->getPosition());
  // A refusal must come before anything moves: the positions are compared exactly, with no
  // tolerance.
  EXPECT_FALSE(flipper->flip(0.1));
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ((m->getAtom(i)->getPosition() - before[i]).length(), 0.0);
}

}  // namespace
}  // namespace conformer::search
