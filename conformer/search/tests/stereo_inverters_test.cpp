/*
 * Checks that stereo inverters flip the configuration they stand for and leave the rest alone. A
 * chain hands out a tree of inverters; appendNodes flattens it and setStates walks it with a
 * cursor, taking one 0 or 1 per node, so state vectors are laid out in appendNodes order. Stored
 * stereochemistry is the reference that checkStereochemistry compares the moved atoms with. It
 * matters whether storing comes before or after building the tree, because inverters built
 * afterwards are locked and ignore their state. Bond lengths are compared around the moves, since
 * an inversion may move atoms but must not stretch bonds.
 */
#include "conformer/search/stereo_inverters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "conformer/formats/stereo_checks.h"
#include "conformer/model/chain.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/search/tests/search_fixture.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

using namespace conformer::model::testing;
using namespace conformer::search::testing;
using StereoInverterTest = SearchOperators;

// Three substituents of `element`s on the carbon at `centre`, tetrahedral about the bond to a
// partner in direction `side` (+1 or -1 along x), all at 1.1 Å so that a half-turn swaps any
// two exactly.
void addTetrahedralSubstituents(Molecule& m, Atom* centre, double side, const int (&elements)[3]) {
  const Coordinate c = centre->getPosition();
  // The direction (side/3, r cos phi, r sin phi) has unit length because 1/9 + 8/9 = 1, so the
  // factor 1.1 alone sets the bond length. Its x part of 1/3 gives the tetrahedral cosine of -1/3
  // against a bond along the opposite x direction.
  const double r = std::sqrt(8.0) / 3;
  for (int k = 0; k < 3; ++k) {
    // A third of a full turn, in radians, between neighbouring substituents.
    const double phi = 2.0943951023931953 * k;
    Atom* s = m.addAtom(elements[k]);
    s->setPosition(c + Coordinate(side / 3, r * std::cos(phi), r * std::sin(phi)) * 1.1);
    m.addBond(centre, s, SINGLEBOND);
  }
}

// FClHC-CHFCl: two stereocentres.
std::shared_ptr<Molecule> twoCentres() {
  auto m = build({{6, 0, 0, 0}, {6, 1.5, 0, 0}}, {{0, 1}});
  // The substituents lean away from the other carbon: x is about -0.37 for those on atom 0 and
  // 1.87 for those on atom 1.
  addTetrahedralSubstituents(*m, m->getAtom(0), -1, {9, 17, 1});
  addTetrahedralSubstituents(*m, m->getAtom(1), +1, {9, 17, 1});
  return m;
}

// FHC=CHCl, planar, with a methyl group's carbon on the fluorine's side to give the bond a
// longer chain: F(2) H(3) on carbon 0, Cl(4) H(5) on carbon 1.
std::shared_ptr<Molecule> stereoDoubleBond() {
  return build({{6, 0, 0, 0},
                {6, 1.34, 0, 0},
                {9, -0.6, 0.9, 0},
                {1, -0.6, -0.9, 0},
                {17, 1.94, 0.9, 0},
                {1, 1.94, -0.9, 0}},
               {{0, 1, DOUBLEBOND}, {0, 2}, {0, 3}, {1, 4}, {1, 5}});
}

// Builds a state vector that asks `target` alone to invert. With nodes {root, A, B} and target B
// it gives {0, 0, 1}; a target outside the tree gives all zeros.
std::vector<int> statesFor(const StereoInverterTree& tree, const StereoInverter* target) {
  std::vector<std::shared_ptr<StereoInverter>> nodes;
  tree.root->appendNodes(nodes);
  std::vector<int> states;
  for (const auto& node : nodes) states.push_back(node.get() == target ? 1 : 0);
  return states;
}

TEST_F(StereoInverterTest, InvertingOneElementChangesExactlyThatOne) {
  struct Case {
    const char* label;
    std::shared_ptr<Molecule> (*make)();
  } cases[] = {{"two centres", twoCentres}, {"double bond", stereoDoubleBond}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto m = c.make();
    const auto tree = m->getChain(0)->getStereoInverterTree();
    ASSERT_TRUE(tree && tree->root);
    std::vector<std::shared_ptr<StereoInverter>> nodes;
    tree->root->appendNodes(nodes);
    // The reference is stored after the tree was built, so the inverters stay unlocked and can act
    // on their states.
    storeStereochemistry(m.get());
    int acting = 0;
    for (const auto& node : nodes) {
      if (node->isLocked()) continue;
      ++acting;
      const std::vector<double> lengths = bondLengths(*m);
      std::vector<int> states = statesFor(*tree, node.get());
      const int* cursor = states.data();
      tree->root->setStates(cursor, nullptr);
      // The cursor is passed by reference and must end one past the last state, which shows that
      // nodes with state 0 and locked nodes use up an entry too.
      EXPECT_EQ(cursor, states.data() + states.size());
      expectSameLengths(lengths, bondLengths(*m));
      std::vector<Atom*> wrongAtoms;
      std::vector<Bond*> wrongBonds;
      EXPECT_FALSE(checkStereochemistry(m.get(), &wrongAtoms, &wrongBonds));
      // An inverter acts either on a centre atom or on a double bond. The matching list must hold
      // just that element and the other list must be empty, so an inversion that disturbs a second
      // element fails here.
      if (node->getCenterAtom()) {
        ASSERT_EQ(wrongAtoms.size(), 1u);
        EXPECT_EQ(wrongAtoms[0], node->getCenterAtom());
        EXPECT_TRUE(wrongBonds.empty());
      } else {
        ASSERT_EQ(wrongBonds.size(), 1u);
        EXPECT_EQ(wrongBonds[0], node->getDoubleBond());
        EXPECT_TRUE(wrongAtoms.empty());
      }
      // A second inversion restores the stored configuration.
      cursor = states.data();
      // The cursor had to be rewound for this call, as the first one left it at the end of the
      // states.
      tree->root->setStates(cursor, nullptr);
      EXPECT_TRUE(checkStereochemistry(m.get()));
    }
    // Guards against a loop that skipped everything: two carbon centres in the first molecule, one
    // double bond in the second.
    EXPECT_EQ(acting, c.make == twoCentres ? 2 : 1);
  }
}

TEST_F(StereoInverterTest, CorrectionFixesAWrongCentreOrBondAndLockedInvertersStayStill) {
  for (auto make : {twoCentres, stereoDoubleBond}) {
    auto m = make();
    storeStereochemistry(m.get());
    // Built after storing, every inverter is locked: states ask in vain.
    const auto tree = m->getChain(0)->getStereoInverterTree();
    std::vector<std::shared_ptr<StereoInverter>> nodes;
    tree->root->appendNodes(nodes);
    // At least one inverter besides the root is needed, so that nodes.back() below is one that can
    // act.
    ASSERT_GE(nodes.size(), 2u);
    std::vector<Coordinate> before;
    for (const auto& atom : m->getAtoms()) before.push_back(atom->getPosition());
    std::vector<int> all(nodes.size(), 1);
    const int* cursor = all.data();
    tree->root->setStates(cursor, nullptr);
    // Compared with exactly zero, not a tolerance: a locked inverter must leave the coordinates
    // untouched, not move them and bring them back.
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ((m->getAtom(i)->getPosition() - before[i]).length(), 0.0);

    // Unlocked for one inversion, then the correction has to undo it.
    StereoInverter& last = *nodes.back();
    last.setLocked(false);
    std::vector<int> states = statesFor(*tree, &last);
    cursor = states.data();
    tree->root->setStates(cursor, nullptr);
    // Locked again before the correction runs, so the final isLocked check shows that correcting
    // leaves the lock in place.
    last.setLocked(true);
    ASSERT_FALSE(checkStereochemistry(m.get()));
    correctStereochemistry(m.get());
    EXPECT_TRUE(checkStereochemistry(m.get()));
    EXPECT_TRUE(last.isLocked());
  }
}

TEST_F(StereoInverterTest, RandomStatesKeepEveryBondOfDrugLikeMolecules) {
  for (const std::string& smiles : drugLikeSmiles()) {
    SCOPED_TRACE(smiles);
    auto m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    // Stored labels would lock the inverters, so they are cleared before the tree is requested;
    // otherwise the random states could pass without moving anything.
    clearStereochemistry(m.get());
    const auto tree = m->getChain(0)->getStereoInverterTree();
    std::vector<std::shared_ptr<StereoInverter>> nodes;
    tree->root->appendNodes(nodes);
    const std::vector<double> lengths = bondLengths(*m);
    // A fixed seed gives the same states on each run, so a failure can be repeated.
    std::mt19937 generator(3);
    for (int round = 0; round < 4; ++round) {
      std::vector<int> states(nodes.size());
      for (int& s : states) s = static_cast<int>(generator() % 2);
      const int* cursor = states.data();
      tree->root->setStates(cursor, nullptr);
      EXPECT_EQ(cursor, states.data() + states.size());
    }
    // The rounds build on one another without resetting the molecule, so this comparison covers
    // the error accumulated over all four.
    expectSameLengths(lengths, bondLengths(*m));
  }
}

TEST_F(StereoInverterTest, AChainWithoutStereoIsARootThatOwnsEverything) {
  auto m = fromSmiles("CCCC");
  ASSERT_TRUE(m);
  const auto tree = m->getChain(0)->getStereoInverterTree();
  auto* root = static_cast<StereoInverterNode*>(tree->root.get());
  EXPECT_TRUE(root->children.empty());
  EXPECT_TRUE(root->isLocked());
  EXPECT_EQ(root->movedSet.size(), m->getAtoms().size());
  const Coordinate before = m->getAtom(0)->getPosition();
  // The lone root still takes one state although it is locked: the cursor advances by one and the
  // atom does not move.
  const int state = 1;
  const int* cursor = &state;
  root->setStates(cursor, nullptr);
  EXPECT_EQ(cursor, &state + 1);
  EXPECT_EQ((m->getAtom(0)->getPosition() - before).length(), 0.0);
}

TEST_F(StereoInverterTest, BridgeheadInversionKeepsBondsAndTwiceReturns) {
  auto m = fromSmiles("CC12CCC(CC1)CC2");  // 1-methylbicyclo[2.2.2]octane
  ASSERT_TRUE(m);
  const auto& pyramids = m->getChain(0)->getPyramidInverters();
  ASSERT_EQ(pyramids.size(), 2u);
  // The inverters come in order of their centre's atom index, which the locked case below relies
  // on when it looks at entry 0.
  EXPECT_LT(pyramids[0]->getCenterAtom()->getIndex(), pyramids[1]->getCenterAtom()->getIndex());
  std::vector<Coordinate> start;
  for (const auto& atom : m->getAtoms()) start.push_back(atom->getPosition());
  const std::vector<double> lengths = bondLengths(*m);
  for (const auto& pyramid : pyramids) {
    const Coordinate before = pyramid->getCenterAtom()->getPosition();
    pyramid->invert();
    expectSameLengths(lengths, bondLengths(*m));
    // The centre itself has to move; without this check an invert() that did nothing would pass
    // both the length and the return test.
    EXPECT_GT((pyramid->getCenterAtom()->getPosition() - before).length(), 0.1);
    pyramid->invert();
  }
  for (std::size_t i = 0; i < start.size(); ++i)
    EXPECT_NEAR((m->getAtom(i)->getPosition() - start[i]).length(), 0.0, 1e-9) << i;

  // A stored chirality on the centre or a neighbour locks it; a non-bridgehead has none.
  auto locked = fromSmiles("CC12CCC(CC1)CC2");
  // In SMILES order atom 2 is bonded to the methyl-bearing bridgehead, atom 1, so this is the
  // neighbour case. The chirality is set before the inverters are first requested.
  locked->getAtom(2)->setChirality(R);
  const auto& lockedPyramids = locked->getChain(0)->getPyramidInverters();
  ASSERT_EQ(lockedPyramids.size(), 2u);
  EXPECT_TRUE(lockedPyramids[0]->isLocked());
  EXPECT_TRUE(fromSmiles("C1CCCCC1")->getChain(0)->getPyramidInverters().empty());
}

}  // namespace
}  // namespace conformer::search
