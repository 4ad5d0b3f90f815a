/*
 * Checks how DockingPoser turns the genes of a ComplexTransform into atom positions. The geometry
 * tests build a molecule from SMILES, take starting genes from getTransform, and call pose, which
 * writes the result into the molecule's own atoms, so input positions are copied out beforehand. A
 * molecule passed as the first argument is posed without rigid transforms, while one passed as the
 * third gets a rigid transform per chain. The remaining tests cover genes that pose must refuse
 * and the range accepted for the parallelity threshold.
 */
#include "conformer/search/docking_poser.h"

#include <gtest/gtest.h>

#include <boost/random/lagged_fibonacci.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <memory>
#include <stdexcept>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/search/ga_operators.h"
#include "conformer/search/tests/search_fixture.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

using testing::bondLengths;
using testing::drugLikeSmiles;
using testing::expectSameLengths;
using testing::fromSmiles;

class DockingPoserTest : public testing::SearchOperators {};

std::vector<Coordinate> positions(const Molecule& m) {
  std::vector<Coordinate> p;
  for (const auto& atom : m.getAtoms()) p.push_back(atom->getPosition());
  return p;
}

// The size assertion leaves only this helper when it fails, which keeps the loop from indexing
// past the shorter list; the calling test carries on.
void expectSamePositions(const std::vector<Coordinate>& a, const std::vector<Coordinate>& b,
                         double tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_LT(distance(a[i], b[i]), tolerance) << i;
}

TEST_F(DockingPoserTest, ReferenceGenesGiveTheInputGeometry) {
  for (const std::string& smiles : drugLikeSmiles()) {
    SCOPED_TRACE(smiles);
    std::shared_ptr<Molecule> m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    // Copied by value because pose overwrites these same atoms.
    const std::vector<Coordinate> input = positions(*m);
    DockingPoser poser(m, true, nullptr, nullptr, -1, -1, false, nullptr);
    ASSERT_EQ(poser.getMovedCoordinates().size(), m->getAtoms().size());
    EXPECT_TRUE(poser.getTransform().rigidTransforms.empty());
    ComplexTransform genes = poser.getTransform();
    poser.pose(genes);
    expectSamePositions(positions(*m), input, 1e-9);
    // The genome must carry the reference points after posing, since mutateRotation can choose its
    // axis from them.
    expectSamePositions(genes.referencePoints, poser.getReferenceCoordinates(), 1e-9);
  }
}

TEST_F(DockingPoserTest, RandomGenesKeepBondLengthsAndDecodeAlike) {
  boost::random::lagged_fibonacci607 engine(51277u);
  boost::random::uniform_real_distribution<double> angles(-3.141592653589793, 3.141592653589793);
  for (const std::string& smiles : drugLikeSmiles()) {
    SCOPED_TRACE(smiles);
    std::shared_ptr<Molecule> m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    const std::vector<double> bonds = bondLengths(*m);
    const std::vector<Coordinate> input = positions(*m);
    DockingPoser poser(m, true, nullptr, nullptr, -1, -1, false, nullptr);
    for (int round = 0; round < 10; ++round) {
      // Each round restarts from the poser's own genes, so mutations pile up over the four passes
      // below but not over the ten rounds.
      ComplexTransform genes = poser.getTransform();
      for (int i = 0; i < 4; ++i) {
        mutateTorsion(genes, engine, angles);
        mutateStereo(genes, engine);
        mutatePyramid(genes, engine);
        mutateRingFlip(genes, engine);
      }
      poser.pose(genes);
      expectSameLengths(bonds, bondLengths(*m), 1e-6);
      const std::vector<Coordinate> first = positions(*m);
      // Decoding starts from the reference, not from the last genome.
      ComplexTransform other = poser.getTransform();
      // Moves the atoms away from the first pose, so that posing the first genes again would show
      // any dependence on the previous coordinates.
      mutateTorsion(other, engine, angles);
      poser.pose(other);
      ComplexTransform again = genes;
      poser.pose(again);
      expectSamePositions(positions(*m), first, 1e-9);
    }
    poser.restoreCoordinates();
    expectSamePositions(positions(*m), input, 1e-12);
  }
}

TEST_F(DockingPoserTest, SecondMoleculeIsPlacedAsARigidBody) {
  std::shared_ptr<Molecule> m = fromSmiles("CCO");
  ASSERT_TRUE(m);
  const std::vector<Coordinate> input = positions(*m);
  DockingPoser poser(nullptr, true, m, nullptr, -1, -1, false, nullptr);
  ASSERT_EQ(poser.getMovedCoordinates().size(), m->getAtoms().size());
  // The poser must hold pointers to the atoms' own positions, in atom order; this is how pose
  // reaches the molecule without copying back.
  for (std::size_t i = 0; i < input.size(); ++i)
    EXPECT_EQ(poser.getMovedCoordinates()[i], &m->getAtoms()[i]->getPosition());
  ComplexTransform genes = poser.getTransform();
  ASSERT_EQ(genes.rigidTransforms.size(), m->getChains().size());
  EXPECT_EQ(genes.rigidTransforms[0].q.w, 1.0);
  EXPECT_EQ(genes.rigidTransforms[0].translation.x, 0.0);

  Coordinate centre;
  for (const Coordinate& p : input) centre += p;
  centre /= double(input.size());
  // A half-turn about z through the centre, then a shift.
  genes.rigidTransforms[0].q = {0.0, 0.0, 0.0, 1.0};
  genes.rigidTransforms[0].translation = {1.0, 2.0, 3.0};
  poser.pose(genes);
  const std::vector<Coordinate> placed = positions(*m);
  // An atom at offset (1, 0.5, 0.2) from the centre lands at offset (0, 1.5, 3.2): x and y change
  // sign, z stays, and the shift is added last. Body 0 is expected to move every atom.
  for (std::size_t i = 0; i < input.size(); ++i) {
    SCOPED_TRACE(i);
    const Coordinate d = input[i] - centre;
    EXPECT_NEAR(placed[i].x, centre.x - d.x + 1.0, 1e-9);
    EXPECT_NEAR(placed[i].y, centre.y - d.y + 2.0, 1e-9);
    EXPECT_NEAR(placed[i].z, centre.z + d.z + 3.0, 1e-9);
  }
}

TEST_F(DockingPoserTest, GenesThatDoNotFitAreRefused) {
  std::shared_ptr<Molecule> m = fromSmiles("CCCCO");
  ASSERT_TRUE(m);
  DockingPoser poser(m, true, nullptr, nullptr, -1, -1, false, nullptr);
  // The first case calls pop_back, which is undefined on an empty vector.
  ASSERT_FALSE(poser.getTransform().torsionAngles.empty());
  struct Case {
    const char* label;
    void (*spoil)(ComplexTransform&);
  };
  const Case cases[] = {
      {"short torsion list", [](ComplexTransform& t) { t.torsionAngles.pop_back(); }},
      {"order entry out of range",
       [](ComplexTransform& t) {
         // Adding a state first makes the list non-empty whatever the molecule offers. With one
         // state after the push, the order entry is 6, well past the only valid index 0.
         t.pyramidStates.push_back(1);
         t.pyramidOrder.push_back(int(t.pyramidStates.size()) + 5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ComplexTransform genes = poser.getTransform();
    c.spoil(genes);
    EXPECT_THROW(poser.pose(genes), std::out_of_range);
  }
}

TEST_F(DockingPoserTest, ParallelityThresholdOnlyInRange) {
  std::shared_ptr<Molecule> m = fromSmiles("CC");
  ASSERT_TRUE(m);
  DockingPoser poser(m, true, nullptr, nullptr, -1, -1, false, nullptr);
  // The default is pi/6, or 30 degrees in radians.
  EXPECT_EQ(poser.getParallelityThreshold(), 0.5235987755982988);
  struct Case {
    double value, expected;
  };
  // The rows share one poser and depend on their order, because a refused value leaves the
  // previous one in place. 0 is accepted, 3.2 and -0.1 leave it at 0, 1 is accepted, and then pi
  // itself and NaN leave it at 1. The accepted range thus includes 0 and excludes pi.
  const Case cases[] = {
      {0.0, 0.0},         {3.2, 0.0}, {-0.1, 0.0}, {1.0, 1.0}, {3.141592653589793, 1.0},
      {std::nan(""), 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    poser.setParallelityThreshold(c.value);
    EXPECT_EQ(poser.getParallelityThreshold(), c.expected);
  }
}

}  // namespace
}  // namespace conformer::search
