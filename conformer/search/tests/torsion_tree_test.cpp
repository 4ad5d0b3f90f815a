/*
 * Checks the tree that turns a chain's rotatable bonds into a list of torsion angles and back. The
 * root holds the fragment that stays put and the child nodes turn the parts beyond their bonds;
 * getValues appends one angle per torsion, and setValues reads them back through a cursor in the
 * same order. The tests cover the sign convention, which positions each node owns, rigid chains, a
 * transform applied to the whole chain, the printed form, and energy minimisation with torsions as
 * the variables.
 */
#include "conformer/search/torsion_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "conformer/forcefield/energy_minimizer.h"
#include "conformer/forcefield/tests/ethane_fixture.h"
#include "conformer/forcefield/tests/test_force_field.h"
#include "conformer/model/chain.h"
#include "conformer/model/monitors.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/search/tests/search_fixture.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

namespace {

using namespace conformer::model::testing;
using namespace conformer::search::testing;
using TorsionTreeTest = SearchOperators;

// The four atoms run along z with the last one turned by 60 degrees either way. The sign matters
// to callers that pass in angles from elsewhere: a torsion that IUPAC calls +60 degrees is
// reported as -pi/3.
TEST_F(TorsionTreeTest, AngleSignIsOppositeToIupac) {
  struct Case {
    const char* label;
    double dy, expected;
  } cases[] = {{"IUPAC +60", 0.8660254037844386, -std::numbers::pi / 3},
               {"IUPAC -60", -0.8660254037844386, std::numbers::pi / 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto m = build({{6, 1, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 1}, {6, 0.5, c.dy, 1}},
                   {{0, 1}, {1, 2}, {2, 3}});
    const auto tree = m->getChain(0)->getTorsionTree();
    // Of the three bonds only the middle one has further atoms at both ends, so there is a single
    // torsion.
    ASSERT_EQ(tree->torsions.size(), 1u);
    std::vector<double> values;
    tree->root->getValues(values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], c.expected, 1e-12);
  }
}

TEST_F(TorsionTreeTest, GetThenSetIsANoOpAndSettingReachesTheTargets) {
  for (const std::string& smiles : drugLikeSmiles()) {
    SCOPED_TRACE(smiles);
    auto m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    std::vector<double> values;
    m->getTorsionAngles(values);
    EXPECT_EQ(values.size(), m->getNumberOfRotatableBonds());
    std::vector<Coordinate> before;
    for (const auto& atom : m->getAtoms()) before.push_back(atom->getPosition());
    const std::vector<double> lengths = bondLengths(*m);

    values.push_back(1e300);  // a sentinel the setter must not consume
    const double* cursor = values.data();
    m->getChain(0)->getTorsionTree()->root->setValues(cursor, nullptr);
    // The cursor must stop on the sentinel, so exactly as many angles are read as getTorsionAngles
    // delivered.
    EXPECT_EQ(cursor, values.data() + values.size() - 1);
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_NEAR((m->getAtom(i)->getPosition() - before[i]).length(), 0.0, 1e-12);

    // Random targets are reached, every bond keeps its length, and every position moved at
    // most once (a fragment moved twice would leave the targets behind).
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
    // One fewer than `values`, which still carries the sentinel.
    std::vector<double> targets(values.size() - 1);
    for (double& t : targets) t = angle(generator);
    m->setTorsionAngles(targets);
    std::vector<double> reached;
    m->getTorsionAngles(reached);
    ASSERT_EQ(reached.size(), targets.size());
    // The targets lie between -pi and pi, so the angles are compared directly, without allowing
    // for full turns.
    for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_NEAR(reached[i], targets[i], 1e-9);
    expectSameLengths(lengths, bondLengths(*m));
  }
}

TEST_F(TorsionTreeTest, EthylbenzeneFromTheMethylIsRootedInTheRing) {
  auto m = fromSmiles("CCc1ccccc1");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->getAtom(0)->getElement(), 6);
  const auto tree = m->getChain(0)->getTorsionTree();
  auto* root = static_cast<TorsionNode*>(tree->root.get());
  ASSERT_EQ(tree->torsions.size(), 2u);
  // Ring carbons and their five hydrogens, plus the CH2 carbon on the first bond's axis.
  EXPECT_EQ(root->movedSet.size(), 12u);
  // The methyl carbon lies beyond the first rotatable bond, so the root must not own it.
  EXPECT_FALSE(root->movedSet.count(&m->getAtom(0)->getPosition()));
  // The torsions point away from the ring: the first turns the CH2 group, its child the CH3.
  auto* first = static_cast<TorsionNode*>(tree->torsions[0].get());
  auto* second = static_cast<TorsionNode*>(tree->torsions[1].get());
  EXPECT_EQ(first->children.size(), 1u);
  EXPECT_EQ(first->children[0].get(), second);
  // The middle two of a monitor's four atoms form the axis. Entry 2 is its far end, here the
  // methyl carbon, which confirms the direction away from the ring.
  EXPECT_EQ(second->monitor->getAtoms()[2], m->getAtom(0));
  Set<Coordinate*> movable, all;
  // With true the root's own positions are left out, with false they are included. Of the 18 atoms
  // of ethylbenzene the root holds 12, leaving 6 movable: the methyl carbon and the five hydrogens
  // of the side chain.
  root->collectMovedCoordinates(movable, true);
  root->collectMovedCoordinates(all, false);
  EXPECT_EQ(all.size(), m->getAtoms().size());
  EXPECT_EQ(movable.size(), all.size() - root->movedSet.size());
}

// Without a rotatable bond the tree is just a disabled root that holds all positions, reports no
// angles and prints nothing.
TEST_F(TorsionTreeTest, RigidChainsAreALoneRootOwningEveryPosition) {
  for (const char* smiles : {"c1ccccc1", "C", "[He]", "C#N"}) {
    SCOPED_TRACE(smiles);
    auto m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    const auto tree = m->getChain(0)->getTorsionTree();
    EXPECT_TRUE(tree->torsions.empty());
    auto* root = static_cast<TorsionNode*>(tree->root.get());
    EXPECT_TRUE(root->disabled);
    EXPECT_EQ(root->movedSet.size(), m->getAtoms().size());
    EXPECT_EQ(root->getRigidCount(), static_cast<int>(m->getAtoms().size()));
    std::vector<double> values;
    root->getValues(values);
    EXPECT_TRUE(values.empty());
    // A null cursor is enough here because there is no angle to read; it must come back unchanged.
    const double* cursor = nullptr;
    root->setValues(cursor, nullptr);
    EXPECT_EQ(cursor, nullptr);
    std::ostringstream text;
    text << *root;
    EXPECT_EQ(text.str(), "");
  }
}

TEST_F(TorsionTreeTest, ATransformHandedToTheRootMovesTheWholeChainRigidly) {
  auto m = fromSmiles("CCCC");
  ASSERT_TRUE(m);
  std::vector<double> values;
  m->getTorsionAngles(values);
  // One torsion for the central bond and one for each of the two bonds to a methyl group.
  ASSERT_EQ(values.size(), 3u);  // the methyl groups turn too
  const std::vector<double> lengths = bondLengths(*m);
  const Coordinate shift{1, 2, 3};
  // The quaternion holds the cosine and sine of half the angle, so this is a turn of 0.6 rad about
  // x, followed by the shift.
  const Transform start(Quaternion(std::cos(0.3), std::sin(0.3), 0, 0), shift);
  const Coordinate firstBefore = m->getAtom(0)->getPosition();
  for (double& v : values) v += 2 * std::numbers::pi;  // full turns: in place up to rounding
  m->setTorsionAngles(values.data(), &start);
  std::vector<double> after;
  m->getTorsionAngles(after);
  // The angles asked for lie a full turn above those read back; std::remainder removes whole
  // turns, so a difference of 2 pi counts as zero.
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_NEAR(std::remainder(after[i] - values[i], 2 * std::numbers::pi), 0.0, 1e-9);
  expectSameLengths(lengths, bondLengths(*m));
  Transform copy = start;
  // Full turns leave the shape as it was, so the transform alone must account for where the first
  // atom ends up.
  EXPECT_NEAR((m->getAtom(0)->getPosition() - copy * firstBefore).length(), 0.0, 1e-9);
}

TEST_F(TorsionTreeTest, PrintsTheFourAtomsAxisAndAngle) {
  auto m =
      build({{6, 1, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 1}, {6, 1, 0, 1}}, {{0, 1}, {1, 2}, {2, 3}});
  // The names are bare numbers; the printed "C1" puts the element symbol in front of them.
  for (int i = 0; i < 4; ++i) m->getAtom(i)->setName(std::to_string(i + 1));
  const auto tree = m->getChain(0)->getTorsionTree();
  std::ostringstream text;
  // The first and last atoms both point along +x from an axis along z, so they are eclipsed and
  // the angle is exactly 0, which keeps the expected text free of rounding.
  text << *static_cast<TorsionNode*>(tree->torsions[0].get());
  EXPECT_EQ(text.str(), "C1-C2-C3-C4 axis: {0, 0, 1} angle: 0 (rad) 0 (deg)");
}

TEST_F(TorsionTreeTest, TheMinimiserWorksInTorsionSpaceOnTheTrees) {
  auto ff = TestForceField::create();
  std::istringstream parameters(kEthaneParameters);
  ASSERT_TRUE(ForceField::readParameters(parameters, ff));
  auto molecule = distortedEthane();
  installSearchOperators();
  const auto observer = ff->createEnergyObserver(molecule);
  // Energy and bond lengths are taken before minimising, because the minimiser changes the
  // molecule in place.
  const double start = observer->energy(false);
  const std::vector<double> lengths = bondLengths(*molecule);
  std::vector<double> angles;
  molecule->getTorsionAngles(angles);
  // Ethane has one torsion, about its C-C bond. The minimiser must therefore end up with one
  // variable, not the 24 Cartesian coordinates of eight atoms.
  ASSERT_EQ(angles.size(), 1u);
  EnergyMinimizer minimizer;
  int iterations = 0;
  double energy = 0.0;
  ASSERT_TRUE(minimizer.minimize(observer, true, 1e-10, 1e-8, &iterations, &energy, nullptr, 50));
  EXPECT_LT(energy, start);
  EXPECT_EQ(minimizer.variables().size(), 1u);
  // Only the torsion turned: every bond keeps its distorted length.
  expectSameLengths(lengths, bondLengths(*molecule));
}

}  // namespace
}  // namespace conformer::search
