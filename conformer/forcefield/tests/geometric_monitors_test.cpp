/*
 * Checks the geometric monitors and the stereocentre test on small molecules made by the shared
 * builder. The chain test installs the monitor factories first and then reads back what the
 * molecule holds. The stereocentre test runs a table of molecules through
 * isInvertibleStereocenter, with rings() making the cyclic ones.
 */
#include "conformer/forcefield/geometric_monitors.h"

#include <gtest/gtest.h>

#include <memory>

#include "conformer/model/hooks.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

TEST(GeometricMonitorsTest, ChainsMeasureThroughTheInstalledMonitors) {
  setMonitorFactories();
  auto m = conformer::model::testing::build(
      {{6, 1, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 1.5}, {6, 0, 1, 1.5}}, {{0, 1}, {1, 2}, {2, 3}});
  const auto& torsions = m->getTorsionMonitors();
  // Four atoms in a row have one torsion, 0-1-2-3, and two angles. The assertion stops the test
  // before torsions[0] is read from an empty list.
  ASSERT_EQ(torsions.size(), 1u);
  ASSERT_TRUE(dynamic_cast<const GeometricTorsionMonitor*>(torsions[0].get()));
  const auto& a = torsions[0]->getAtoms();
  // Taking the atoms in the monitor's own order keeps the exact comparison independent of the
  // chain end it starts from.
  EXPECT_EQ(torsions[0]->getAngle(), dihedralAngle(a[0]->getPosition(), a[1]->getPosition(),
                                                   a[2]->getPosition(), a[3]->getPosition()));
  EXPECT_TRUE(
      dynamic_cast<const GeometricTorsionMonitor&>(*torsions[0]).containsBond(m->getBond(1)));
  EXPECT_EQ(m->getAngleMonitors().size(), 2u);
  EXPECT_FALSE(GeometricTorsionMonitor::create(nullptr, a[1], a[2], a[3]));
  EXPECT_FALSE(GeometricOutOfPlaneMonitor::create(a[0], a[1], a[2], nullptr));
}

// Ring carbons 0..n-1 of a ring with the given extra bonds closing further rings.
std::shared_ptr<Molecule> rings(int n,
                                std::initializer_list<conformer::model::testing::BondSpec> extra) {
  auto m = conformer::model::testing::ring(n, 6, SINGLEBOND);
  // Carbons are appended until the larger index exists: on a six-ring {0, 6} adds atom 6, while
  // the closing bond {8, 0} of the spiro case finds nine atoms and adds none.
  for (const auto& b : extra) {
    while (m->getNumberOfAtoms() <= static_cast<std::size_t>(std::max(b.a, b.b))) m->addAtom(6);
    m->addBond(m->getAtom(static_cast<std::size_t>(b.a)), m->getAtom(static_cast<std::size_t>(b.b)),
               b.type);
  }
  return m;
}

TEST(GeometricMonitorsTest, InvertibleStereocentres) {
  // The count of ring neighbours does not decide the answer: the spiro centre has four and is
  // invertible, the bridgehead has three and is not.
  struct Case {
    const char* label;
    std::shared_ptr<Molecule> molecule;
    std::size_t centre;
    chirality_values stored;
    bool invertible;
  } cases[] = {
      {"outside rings", conformer::model::testing::stereocentre(false), 0, R, true},
      {"not chiral", conformer::model::testing::stereocentre(false), 0, NOT_CHIRAL, false},
      // Cyclohexane carbon 0 with two chain substituents.
      {"ring atom with two ring neighbours", rings(6, {{0, 6}, {0, 7}}), 0, S, true},
      // Spiro[4.4]nonane: rings 0-1-2-3-4 and 0-5-6-7-8.
      {"spiro centre", rings(5, {{0, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 0}}), 0, R, true},
      // Decalin: rings 0..5 and 0-6-7-8-9-5 share the bond 0-5; atom 0 is a bridgehead.
      {"fused bridgehead", rings(6, {{0, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5}, {0, 10}}), 0, R,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Atom* atom = c.molecule->getAtom(c.centre);
    atom->setChirality(c.stored);
    EXPECT_EQ(isInvertibleStereocenter(atom), c.invertible);
  }
  EXPECT_FALSE(isInvertibleStereocenter(nullptr));
}

}  // namespace
}  // namespace conformer::forcefield
