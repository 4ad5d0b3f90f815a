/*
 * Checks the dihedral, stereo bond and chirality restraints against finite differences and against
 * energies worked out for hand-placed geometries. A fixture owns the molecule, one record per atom
 * and the torsion term. The tests write positions into the atoms, the restraints work from those,
 * and gradients pile up in the records, which are cleared before each reading. Chirality and
 * double bond configuration are set on the molecule and take effect when a restraint is evaluated.
 */
#include "conformer/forcefield/restraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/tests/finite_difference.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

using testing::expectGradientsNear;
using testing::numericGradient;
using testing::randomPoints;

// A chain 0-1=2-3 whose torsion term the dihedral restraints work on, and a centre 4 with
// neighbours 5 to 8 for the chirality restraint; records by atom index.
struct RestraintFixture {
  std::shared_ptr<Molecule> molecule = conformer::model::testing::build(
      {{6}, {6}, {6}, {6}, {6}, {9}, {17}, {35}, {1}},
      {{0, 1}, {1, 2, DOUBLEBOND}, {2, 3}, {4, 5}, {4, 6}, {4, 7}, {4, 8}});
  // The terms and restraints are given addresses of these elements, so the vector must not be
  // resized while they are in use.
  std::vector<AtomRecord> records = std::vector<AtomRecord>(9);
  TorsionTermPtr torsion;

  RestraintFixture() {
    for (std::size_t i = 0; i < records.size(); ++i) records[i].atom = molecule->getAtom(i);
    std::vector<BondTermPtr> bonds;
    // Bonds are numbered in the order of the list above, so the first three are the chain's and
    // bond 1 is the double bond.
    for (std::size_t i = 0; i < 3; ++i) {
      Bond* bond = molecule->getBond(i);
      bonds.push_back(BondTerm::create(bond, &records[bond->getFirstAtom()->getIndex()],
                                       &records[bond->getSecondAtom()->getIndex()]));
    }
    torsion =
        TorsionTerm::create(GeometricTorsionMonitor::create(atom(0), atom(1), atom(2), atom(3)),
                            bonds[0], bonds[1], bonds[2]);
  }
  Atom* atom(std::size_t i) const { return molecule->getAtom(i); }
  Coordinate& position(std::size_t i) const { return atom(i)->getPosition(); }
  void place(const std::vector<Coordinate>& points, std::size_t first) {
    for (std::size_t i = 0; i < points.size(); ++i) position(first + i) = points[i];
  }
  // Hands out pointers to the live positions, so a finite difference that shifts one of them shows
  // at once in the restraint's energy.
  std::vector<Coordinate*> positions(std::size_t first, std::size_t count) const {
    std::vector<Coordinate*> out;
    for (std::size_t i = first; i < first + count; ++i) out.push_back(&position(i));
    return out;
  }
  // The restraint's gradient over atoms first..first+count-1, from cleared records.
  std::vector<Coordinate> gradientOf(RestraintTerm& restraint, std::size_t first,
                                     std::size_t count) {
    for (AtomRecord& r : records) r.gradient = Coordinate();
    restraint.addGradient();
    std::vector<Coordinate> out;
    for (std::size_t i = first; i < first + count; ++i) out.push_back(records[i].gradient);
    return out;
  }
  // Atoms 1 and 2 lie on the z axis with both outer arms at right angles to it, so phi alone sets
  // the dihedral: 0 puts atom 0 at (1, 0, 0), cis to atom 3, and pi puts it at (-1, 0, 0), trans.
  void setDihedral(double phi) {
    place({{std::cos(phi), std::sin(phi), 0}, {0, 0, 0}, {0, 0, 1.4}, {1, 0, 1.4}}, 0);
  }
};

// An energy that depends only on relative positions does not change when its atoms shift together,
// so the atom gradients must add up to zero.
Coordinate sum(const std::vector<Coordinate>& vectors) {
  Coordinate total;
  for (const Coordinate& v : vectors) total += v;
  return total;
}

TEST(RestraintsTest, GradientsMatchFiniteDifferences) {
  std::mt19937 random(31);
  RestraintFixture f;
  f.molecule->getBond(1)->setConfiguration(Z);
  auto torsion = TorsionRestraint::create(f.torsion);
  // A window of 0.1 rad leaves almost every random torsion outside it, where the restraint has a
  // slope to check. The cosine window below is as narrow: 0.1 to 0.2 covers about 1.37 to 1.47 rad
  // on either side of zero.
  torsion->setUpperBound(-0.5);
  torsion->setLowerBound(-0.6);
  auto cosine = TorsionCosineRestraint::create(f.torsion);
  cosine->setUpperBound(0.2);
  cosine->setLowerBound(0.1);
  auto stereo = StereoBondRestraint::create(f.torsion);
  ASSERT_TRUE(torsion && cosine && stereo);
  struct Case {
    const char* label;
    RestraintTerm* restraint;
  } cases[] = {
      {"torsion", torsion.get()}, {"torsion cosine", cosine.get()}, {"stereo bond", stereo.get()}};
  for (const Case& c : cases)
    for (int trial = 0; trial < 10; ++trial) {
      SCOPED_TRACE(std::string(c.label) + " trial " + std::to_string(trial));
      f.place(randomPoints(random, 4), 0);
      // The torsion angle jumps by 2 pi at plus or minus pi, and a finite difference taken across
      // the jump would be meaningless. Angles within about 0.14 rad of it are left out.
      if (std::fabs(f.torsion->computeAngle()) > 3.0) continue;
      const auto analytic = f.gradientOf(*c.restraint, 0, 4);
      const auto numeric =
          numericGradient(f.positions(0, 4), [&] { return c.restraint->getEnergy(); });
      expectGradientsNear(analytic, numeric, 1e-4);
      EXPECT_NEAR(sum(analytic).length(), 0.0, 1e-6);
    }
  for (const chirality_values chirality : {R, S})
    for (bool fourNeighbours : {true, false}) {
      SCOPED_TRACE(std::string(chirality == R ? "R" : "S") + (fourNeighbours ? " 4" : " 3"));
      f.atom(4)->setChirality(chirality);
      ChiralityRestraint restraint(&f.records[4], &f.records[5], &f.records[6], &f.records[7],
                                   fourNeighbours ? &f.records[8] : nullptr);
      for (int trial = 0; trial < 10; ++trial) {
        // Atom 8 is placed and compared in the three-neighbour case as well: the restraint does
        // not know it, so both of its gradients have to be zero.
        f.place(randomPoints(random, 5), 4);
        const auto analytic = f.gradientOf(restraint, 4, 5);
        const auto numeric =
            numericGradient(f.positions(4, 5), [&] { return restraint.getEnergy(); });
        expectGradientsNear(analytic, numeric, 1e-4);
        EXPECT_NEAR(sum(analytic).length(), 0.0, 1e-6);
        // With four neighbours the volume is taken from them alone, so the centre must receive
        // exactly nothing; with three, the centre is the corner the edges start from.
        if (fourNeighbours) {
          EXPECT_EQ(analytic[0].length(), 0.0);
        }
      }
    }
}

TEST(RestraintsTest, StereoBondRestraintFollowsTheStoredConfiguration) {
  RestraintFixture f;
  // Created once, before the configurations are set, so the cases pass only if the restraint reads
  // the configuration from the bond at evaluation.
  auto restraint = StereoBondRestraint::create(f.torsion);
  ASSERT_TRUE(restraint);
  EXPECT_EQ(restraint->getBond(), f.molecule->getBond(1));
  struct Case {
    const char* label;
    EZ_configuration configuration;
    double phi;
    double energy;
  } cases[] = {
      {"Z held trans", Z, std::numbers::pi, 400000.0},
      {"Z held cis", Z, 0.0, 0.0},
      {"E held cis", E, 0.0, 400000.0},
      {"E held trans", E, std::numbers::pi, 0.0},
      {"undefined", UNDEF_DOUBLEBOND, std::numbers::pi / 2, 0.0},
      {"not stereogenic", NOT_STEREOGENIC, std::numbers::pi / 2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(f.molecule->getBond(1)->setConfiguration(c.configuration));
    f.setDihedral(c.phi);
    EXPECT_NEAR(restraint->getEnergy(), c.energy, 1e-6);
    // No energy here means an allowed side or no restraint at all, so the gradient must vanish
    // too.
    if (c.energy == 0.0) {
      for (const Coordinate& g : f.gradientOf(*restraint, 0, 4)) EXPECT_NEAR(g.length(), 0.0, 1e-9);
    }
  }
  EXPECT_FALSE(StereoBondRestraint::create(nullptr));
  EXPECT_FALSE(TorsionRestraint::create(nullptr));
  EXPECT_FALSE(TorsionCosineRestraint::create(nullptr));
}

TEST(RestraintsTest, ChiralityRestraintBoundsTheSignedVolume) {
  RestraintFixture f;
  ChiralityRestraint restraint(&f.records[4], &f.records[5], &f.records[6], &f.records[7], nullptr);
  // Unit edges along the axes from the centre: signed volume +1.
  f.place({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 4);
  // R allows volumes up to -0.01, so at +1 the excess is 1 + 0.01 = 1.01 and the energy 1000 *
  // 1.01^2 = 1020.1. S is already satisfied at +1, and the other values restrain nothing.
  struct Case {
    const char* label;
    chirality_values chirality;
    double energy;
  } cases[] = {
      {"R at +1", R, 1000.0 * 1.01 * 1.01},
      {"S at +1", S, 0.0},
      {"undefined", UNDEF_CHIRALITY, 0.0},
      {"unknown", UNKNOWN_CHIRALITY, 0.0},
      {"pseudo", PSEUDOR, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    f.atom(4)->setChirality(c.chirality);
    EXPECT_NEAR(restraint.getEnergy(), c.energy, 1e-9);
  }
  f.atom(4)->setChirality(R);
  // The volume becomes 1 * 1 * -0.01 = -0.01, right at R's bound, where energy and gradient are
  // exactly zero. getSignedVolume is expected to give +1 still, as it reports the volume of an
  // earlier evaluation and not of the current positions.
  f.position(7) = {0, 0, -0.01};
  EXPECT_NEAR(restraint.getSignedVolume(), 1.0, 1e-12);
  EXPECT_EQ(restraint.getEnergy(), 0.0);
  for (const Coordinate& g : f.gradientOf(restraint, 4, 4)) EXPECT_EQ(g.length(), 0.0);
}

TEST(RestraintsTest, ChiralityRestraintNeedsThreeNeighbours) {
  auto m = conformer::model::testing::build({{6}, {9}, {17}}, {{0, 1}, {0, 2}});
  std::vector<AtomRecord> records(3);
  for (std::size_t i = 0; i < 3; ++i) records[i].atom = m->getAtom(i);
  EXPECT_FALSE(ChiralityRestraint::create(m->getAtom(0), records.data()));
  EXPECT_FALSE(ChiralityRestraint::create(nullptr, records.data()));
  m->addBond(m->getAtom(0), m->addAtom(35), SINGLEBOND);
  // Resizing may move the records, so the restraint is created only afterwards; the two calls
  // above returned none that could point into the old storage.
  records.resize(4);
  records[3].atom = m->getAtom(3);
  const auto restraint = ChiralityRestraint::create(m->getAtom(0), records.data());
  ASSERT_TRUE(restraint);
  EXPECT_EQ(restraint->getNeighbour(3), nullptr);
}

}  // namespace
}  // namespace conformer::forcefield
