/*
 * Checks that the genes of a ComplexTransform mirror the molecule it is built from, and that a
 * ConfGenome carries those genes and its own bookkeeping into a clone. The expected values come
 * from the molecule's own torsion angles and inverter lists, so the tests compare two readings of
 * the same state rather than fixed numbers. Inverter locks live in the molecule, which is why
 * changing one alters the next transform built from it. The degree-of-freedom count is checked
 * against the genes that are open to search.
 */
#include "conformer/search/conf_genome.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "conformer/model/molecule.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/search/tests/search_fixture.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

using testing::fromSmiles;

class ConfGenomeTest : public testing::SearchOperators {};

// Gives 0, 1, ..., n-1, and an empty vector for n = 0, so the order checks also hold for a
// molecule without pyramid inverters or ring flips.
std::vector<int> identity(std::size_t n) {
  std::vector<int> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST_F(ConfGenomeTest, GenesAreReadOffTheMolecule) {
  struct Case {
    const char* label;
    const char* smiles;
    bool somethingToSearch;
  };
  const Case cases[] = {
      {"rigid", "c1ccccc1", false},
      {"unspecified stereocentre and torsions", "CC(N)C(=O)O", true},
      {"ring flips and a specified centre", "CN1CCC[C@H]1c1cccnc1", true},
      {"drug-like", "C/C=C/C(=O)N[C@@H](Cc1ccccc1)C(=O)OC", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::shared_ptr<Molecule> m = fromSmiles(c.smiles);
    ASSERT_TRUE(m);
    const ComplexTransform t(m, nullptr, nullptr, -1, -1, true);
    std::vector<double> angles;
    m->getTorsionAngles(angles);
    EXPECT_EQ(t.torsionAngles, angles);
    std::vector<std::shared_ptr<StereoInverter>> stereo;
    m->getStereoInverters(stereo);
    ASSERT_EQ(t.stereoStates.size(), stereo.size());
    int enabled = 0;
    for (std::size_t i = 0; i < stereo.size(); ++i) {
      // Genes are matched to inverters by index, so both must list them in the same order. A
      // locked inverter reads 0 and an open one -1; just the open ones are added to the expected
      // count.
      EXPECT_EQ(t.stereoStates[i], stereo[i]->isLocked() ? 0 : -1) << i;
      enabled += stereo[i]->isLocked() ? 0 : 1;
    }
    std::vector<std::shared_ptr<PyramidInverter>> pyramids;
    m->getPyramidInverters(pyramids);
    ASSERT_EQ(t.pyramidStates.size(), pyramids.size());
    for (std::size_t i = 0; i < pyramids.size(); ++i) {
      EXPECT_EQ(t.pyramidStates[i], pyramids[i]->isLocked() ? 0 : -1) << i;
      enabled += pyramids[i]->isLocked() ? 0 : 1;
    }
    EXPECT_EQ(t.pyramidOrder, identity(t.pyramidStates.size()));
    EXPECT_EQ(t.flipOrder, identity(t.flipStates.size()));
    for (int s : t.flipStates) EXPECT_EQ(s, -1);
    EXPECT_TRUE(t.referencePoints.empty());
    EXPECT_TRUE(t.rigidTransforms.empty());
    EXPECT_TRUE(t.presence.empty());
    EXPECT_EQ(t.countDegreesOfFreedom(),
              int(t.torsionAngles.size() + t.flipStates.size()) + enabled);
    // The rigid case must sum to zero, so this comparison is exercised in both directions.
    EXPECT_EQ(t.countDegreesOfFreedom() > 0, c.somethingToSearch);
  }
}

TEST_F(ConfGenomeTest, DisabledInverterIsNoDegreeOfFreedom) {
  std::shared_ptr<Molecule> m = fromSmiles("CC(N)C(=O)O");
  ASSERT_TRUE(m);
  // Counted before the lock below is set, since a transform built afterwards already has one
  // degree fewer.
  const int before = ComplexTransform(m, nullptr, nullptr, -1, -1, false).countDegreesOfFreedom();
  std::vector<std::shared_ptr<StereoInverter>> stereo;
  m->getStereoInverters(stereo);
  // The list's size stands for "none found": the loop runs while the value is unchanged, so it
  // stops at the first open inverter, and the assertion after it fails if there was none.
  std::size_t unlocked = stereo.size();
  for (std::size_t i = 0; i < stereo.size() && unlocked == stereo.size(); ++i)
    if (!stereo[i]->isLocked()) unlocked = i;
  ASSERT_LT(unlocked, stereo.size());
  stereo[unlocked]->setLocked(true);
  const ComplexTransform t(m, nullptr, nullptr, -1, -1, false);
  EXPECT_EQ(t.stereoStates[unlocked], 0);
  EXPECT_EQ(t.countDegreesOfFreedom(), before - 1);
}

TEST_F(ConfGenomeTest, AdditionalSlotsGetPresenceEvenWhenEmpty) {
  std::shared_ptr<Molecule> main = fromSmiles("CCCC");
  std::shared_ptr<Molecule> extra = fromSmiles("CCO", 11);
  ASSERT_TRUE(main && extra);
  const ComplexTransform alone(main, nullptr, nullptr, -1, -1, true);
  // Null slots on both sides of the real molecule show that an empty slot still takes a presence
  // gene but adds no torsions.
  const std::vector<std::shared_ptr<Molecule>> slots = {nullptr, extra, nullptr};
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "present" : "absent");
    const ComplexTransform t(main, nullptr, &slots, -1, -1, present);
    EXPECT_EQ(t.presence, std::vector<int>(3, present ? 1 : 0));
    // Starts from the main molecule's angles because getTorsionAngles must append the extra one's
    // after them, the order expected in the combined transform.
    std::vector<double> angles = alone.torsionAngles;
    extra->getTorsionAngles(angles);
    EXPECT_EQ(t.torsionAngles, angles);
    // With presence set, the three slots add 3 degrees, the two null ones included; with it
    // cleared they add 0, while the extra molecule's own degrees count either way.
    EXPECT_EQ(t.countDegreesOfFreedom(),
              ComplexTransform(extra, nullptr, nullptr, -1, -1, true).countDegreesOfFreedom() +
                  alone.countDegreesOfFreedom() + (present ? 3 : 0));
  }
}

TEST_F(ConfGenomeTest, CloneCopiesGenesAndBookkeeping) {
  EXPECT_EQ(ConfGenome::clone(nullptr), nullptr);
  ComplexTransform t;
  t.torsionAngles = {0.5, -1.0};
  t.stereoStates = {-1, 0, 1};
  t.referencePoints = {{1, 2, 3}};
  const ConfGenome::Pointer fresh = ConfGenome::create(t);
  EXPECT_EQ(fresh->dominatorCount, 2147483647);
  EXPECT_TRUE(fresh->scores.empty());
  EXPECT_EQ(fresh->nicheCount, 0.0);
  EXPECT_EQ(fresh->torsionAngles, t.torsionAngles);

  // The count, scores and niche count now differ from the fresh values checked above, so a clone
  // rebuilt from the genes alone would fail.
  fresh->dominatorCount = 3;
  fresh->scores.push_back(TolerantScore<double>(-4.5, true, 0.25));
  fresh->nicheCount = 1.5;
  fresh->restraint = 2.0;
  const ConfGenome::Pointer copy = ConfGenome::clone(fresh);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), fresh.get());
  EXPECT_EQ(copy->dominatorCount, 3);
  ASSERT_EQ(copy->scores.size(), 1u);
  EXPECT_EQ(copy->scores[0].value, -4.5);
  EXPECT_TRUE(copy->scores[0].minimise);
  EXPECT_EQ(copy->scores[0].tolerance, 0.25);
  EXPECT_EQ(copy->nicheCount, 1.5);
  EXPECT_EQ(copy->restraint, 2.0);
  EXPECT_EQ(copy->stereoStates, t.stereoStates);
  EXPECT_EQ(copy->referencePoints.size(), 1u);
}

}  // namespace
}  // namespace conformer::search
