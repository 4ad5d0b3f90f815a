/*
 * Checks what an energy observer builds for a molecule and what it computes from it: terms with
 * their types, energies, gradients, flat coordinates, printed types and stereo restraints. Most
 * tests read a synthetic parameter file, build a small molecule, and let the force field create
 * the observer, which types the atoms and looks up the parameters. The observer works on the
 * molecule's own atoms, so moving them changes its next energy. The stereo tests store the
 * perceived configuration before the observer is created, since the restraints come from it, and
 * then move the atoms to the opposite configuration.
 */
#include "conformer/forcefield/energy_observer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/tests/finite_difference.h"
#include "conformer/forcefield/tests/test_force_field.h"
#include "conformer/model/aromaticity_model.h"
#include "conformer/model/molecule.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

using testing::expectGradientsNear;
using testing::numericGradient;

// The monitor factories are set before the file is read and before a molecule is built. The checks
// are EXPECT because a fatal assertion cannot stand in a function that returns a value.
std::shared_ptr<ForceField> syntheticForceField() {
  setMonitorFactories();
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/synthetic.mff");
  EXPECT_TRUE(in);
  auto ff = TestForceField::fromStream(in);
  EXPECT_TRUE(ff);
  return ff;
}

// CH3-CH2-NH2 on rough positions, shaken so no term sits at its minimum.
std::shared_ptr<Molecule> ethylamine(unsigned seed) {
  auto m = conformer::model::testing::build({{6, 0, 0, 0}, {6, 1.5, 0, 0}, {7, 2.1, 1.3, 0}},
                                            {{0, 1}, {1, 2}});
  // The order of these calls fixes the indices: hydrogens 3 to 5 go on atom 0, 6 and 7 on atom 1,
  // 8 and 9 on the nitrogen. The tables below and the expected types in the tests rely on it.
  conformer::model::testing::addHydrogens(*m, 0, 3);
  conformer::model::testing::addHydrogens(*m, 1, 2);
  conformer::model::testing::addHydrogens(*m, 2, 2);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> shake(-0.3, 0.3);
  const Coordinate hydrogens[] = {{-0.5, 0.9, 0.3}, {-0.4, -0.8, 0.5}, {-0.3, 0.1, -1.0},
                                  {1.8, -0.6, 0.9}, {1.9, -0.5, -0.9}, {3.1, 1.2, 0.2},
                                  {1.8, 1.9, 0.7}};
  // The heavy atom that carries hydrogen 3 + i; the matching entry of the table above is added to
  // its position.
  const std::size_t heavy[] = {0, 0, 0, 1, 1, 2, 2};
  for (std::size_t i = 0; i < 7; ++i)
    m->getAtom(3 + i)->setPosition(m->getAtom(heavy[i])->getPosition() + hydrogens[i]);
  for (const auto& atom : m->getAtoms())
    atom->getPosition() += Coordinate(shake(random), shake(random), shake(random));
  return m;
}

TEST(EnergyObserverTest, BuildsOneTermPerBondAngleTorsionAndTrigonalCentre) {
  const auto ff = syntheticForceField();
  const auto m = ethylamine(1);
  const auto model = m->getAromaticityModel();
  const auto observer = ff->createEnergyObserver(m);
  ASSERT_TRUE(observer);
  // Creating the observer must leave the molecule with the aromaticity model it had before.
  EXPECT_EQ(m->getAromaticityModel(), model);
  EXPECT_EQ(observer->getNumberOfRecords(), m->getNumberOfAtoms());
  EXPECT_EQ(observer->getStretchTerms().size(), m->getNumberOfBonds());
  EXPECT_EQ(observer->getAngleTerms().size(), m->getAngleMonitors().size());
  EXPECT_EQ(observer->getTorsionTerms().size(), m->getTorsionMonitors().size());
  EXPECT_EQ(observer->getOutOfPlaneTerms().size(), m->getOutOfPlaneMonitors().size());
  // Each angle has its stretch-bend term, with or without parameters for it.
  EXPECT_EQ(observer->getStretchBendTerms().size(), observer->getAngleTerms().size());
  EXPECT_TRUE(observer->getRestraints().empty());
  // Typing: carbons CR, nitrogen NR, hydrogens on carbon HC, on nitrogen the wild card.
  const char* types[] = {"CR", "CR", "NR", "HC", "HC", "HC", "HC", "HC", "*", "*"};
  for (std::size_t i = 0; i < observer->getNumberOfRecords(); ++i)
    EXPECT_EQ(observer->getRecords()[i].getType()->name, types[i]) << i;
  // Parameters found through the classes and keys: every C-H stretch by its wild-card row,
  // the H-C-H bends and the H-C-C-H torsions; the file's out-of-plane row wants hydrogens
  // typed HC on the nitrogen, which typing does not give.
  int stretch = 0, angles = 0, torsions = 0, outOfPlane = 0;
  // A stretch slot can be empty, so the pointer is tested before its type; the other lists are
  // read without that test.
  for (const auto& t : observer->getStretchTerms()) stretch += t && t->type;
  for (const auto& t : observer->getAngleTerms()) angles += t->type != nullptr;
  for (const auto& t : observer->getTorsionTerms()) torsions += t->type != nullptr;
  for (const auto& t : observer->getOutOfPlaneTerms()) outOfPlane += t->type != nullptr;
  // Six of the nine bonds: the five C-H bonds and one more.
  EXPECT_EQ(stretch, 6);
  // Three H-C-H angles on the methyl carbon and one on the CH2 carbon.
  EXPECT_EQ(angles, 4);
  // Three methyl hydrogens times two on the neighbouring carbon.
  EXPECT_EQ(torsions, 6);
  EXPECT_EQ(outOfPlane, 0);
  // A missing molecule or a missing force field gives an empty pointer, not an observer without
  // terms.
  EXPECT_FALSE(ff->createEnergyObserver(nullptr));
  EXPECT_FALSE(EnergyObserver::create(nullptr, m));
}

TEST(EnergyObserverTest, FindsParametersAfterTypingMadeTheWildCardType) {
  setMonitorFactories();
  std::ifstream file(std::string(QV_TEST_DATA_DIR) + "/synthetic.mff");
  std::ostringstream text;
  text << file.rdbuf();
  std::string withoutWildCard = text.str();
  const auto line = withoutWildCard.find("type  *");
  ASSERT_NE(line, std::string::npos);
  // The erase stops before the line break, so the wild-card row becomes an empty line and its
  // neighbours stay apart.
  withoutWildCard.erase(line, withoutWildCard.find('\n', line) - line);
  std::istringstream in(withoutWildCard);
  const auto ff = TestForceField::fromStream(in);
  ASSERT_EQ(ff->getAtomTypes().size(), 4u);
  // The hydrogens on nitrogen make typing add the wild-card type; the keys the tables were
  // filed under must still meet the keys computed afterwards.
  const auto observer = ff->createEnergyObserver(ethylamine(7));
  ASSERT_EQ(ff->getAtomTypes().size(), 5u);
  int stretch = 0;
  for (const auto& t : observer->getStretchTerms()) stretch += t && t->type;
  // The same six stretches as with the complete file.
  EXPECT_EQ(stretch, 6);
}

TEST(EnergyObserverTest, LeavesStretchSlotsOfDummyAtomsEmpty) {
  const auto ff = syntheticForceField();
  // Element 0 in the middle makes both bonds end at a dummy atom. Their slots stay in the list, so
  // it still has one entry per bond, but no angle is built across the dummy.
  auto m = conformer::model::testing::build({{6}, {0, 1.5}, {6, 3.0}}, {{0, 1}, {1, 2}});
  const auto observer = ff->createEnergyObserver(m);
  ASSERT_EQ(observer->getStretchTerms().size(), 2u);
  EXPECT_FALSE(observer->getStretchTerms()[0]);
  EXPECT_FALSE(observer->getStretchTerms()[1]);
  EXPECT_TRUE(observer->getAngleTerms().empty());
}

TEST(EnergyObserverTest, GradientMatchesFiniteDifferencesOfTheEnergy) {
  const auto ff = syntheticForceField();
  for (unsigned seed : {2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    const auto m = ethylamine(seed);
    const auto observer = ff->createEnergyObserver(m);
    ASSERT_EQ(observer->getOutOfPlaneTerms().size(), 1u);
    const auto& centre = observer->getOutOfPlaneTerms()[0];
    // The file has no out-of-plane row that matches this nitrogen, so the term gets a type made by
    // hand. Without it the term would add nothing, and its gradient would go unchecked.
    centre->type = OutOfPlaneType::create(ff, centre->atom1->getType(), centre->centre->getType(),
                                          centre->atom2->getType(), centre->atom3->getType());
    centre->type->values = {0.5};
    const double e = observer->energy();
    ASSERT_TRUE(std::isfinite(e));
    // Terms at zero could hide a wrong gradient, so these three must contribute.
    EXPECT_GT(observer->getEnergies().stretch, 0.0);
    EXPECT_GT(observer->getEnergies().outOfPlane, 0.0);
    EXPECT_NE(observer->getEnergies().stretchBend, 0.0);
    observer->gradient();
    std::vector<Coordinate> analytic;
    // The gradients are copied, while these pointers lead to the atoms' own coordinates, so that
    // the finite differences can move the atoms and evaluate the energy again.
    std::vector<Coordinate*> positions;
    for (AtomRecord& r : observer->getRecords()) {
      analytic.push_back(r.gradient);
      positions.push_back(&r.getCoordinate());
    }
    expectGradientsNear(analytic, numericGradient(positions, [&] { return observer->energy(); }),
                        1e-4);
    // The flat layout the minimisers use carries the same numbers.
    std::vector<double> flat;
    observer->getGradient(flat);
    ASSERT_EQ(flat.size(), 3 * analytic.size());
    // Three numbers per atom in the order x, y, z: entry 4 = 3 * 1 + 1 is the y of atom 1.
    EXPECT_EQ(flat[4], analytic[1].y);
  }
}

TEST(EnergyObserverTest, CountsEvaluationsOnlyWithAForceField) {
  const auto ff = syntheticForceField();
  const auto observer = ff->createEnergyObserver(ethylamine(5));
  observer->energy();
  observer->gradient();
  EXPECT_EQ(observer->getEvaluationCount(), 2);
  observer->setForceField(nullptr);
  // Without a force field the energy is NaN, gradient() can still be called, and neither adds to
  // the count, which stays at 2.
  EXPECT_TRUE(std::isnan(observer->energy()));
  observer->gradient();
  EXPECT_EQ(observer->getEvaluationCount(), 2);
}

TEST(EnergyObserverTest, MovesAtomsThroughTheFlatCoordinates) {
  const auto ff = syntheticForceField();
  const auto m = ethylamine(6);
  const auto observer = ff->createEnergyObserver(m);
  std::vector<double> x;
  observer->getCoordinates(x);
  ASSERT_EQ(x.size(), 3 * m->getNumberOfAtoms());
  EXPECT_EQ(x[3], m->getAtom(1)->getPosition().x);
  // Entry 3 = 3 * 1 + 0 is the x of atom 1. setCoordinates gets a bare pointer with no length, so
  // the array must hold three values for each atom.
  x[3] += 1.0;
  observer->setCoordinates(x.data());
  EXPECT_EQ(m->getAtom(1)->getPosition().x, x[3]);
  // Charges are set in the records, and copyChargesToAtoms carries them over to the atoms.
  observer->getRecords()[1].partialCharge = 0.25;
  observer->copyChargesToAtoms();
  EXPECT_EQ(m->getAtom(1)->getPartialCharge(), 0.25);
}

TEST(EnergyObserverTest, PrintsTheAtomTypes) {
  const auto ff = syntheticForceField();
  auto m = conformer::model::testing::build({{6}, {8, 1.4}}, {{0, 1}});
  m->setName("probe");
  m->getAtom(0)->setName("C1");
  m->getAtom(1)->setName("O2");
  const auto observer = ff->createEnergyObserver(m);
  // The second type is added last but is printed first. Atoms are printed counting from 1, so atom
  // 0 appears as 1.
  observer->getRecords()[1].types.push_back(ff->findAtomType("*"));
  std::ostringstream out;
  EnergyObserver::printAtomTypes(observer, out);
  EXPECT_EQ(out.str(),
            "\nprobe\natom types:\nAtom index\tAtom\ttype(s)\n"
            "1\tC1:C\tCR (0)\n"
            "2\tO2:O\t* (4)\tOR (2)\n\n");
  std::ostringstream none;
  EnergyObserver::printAtomTypes(nullptr, none);
  EXPECT_EQ(none.str(), "");
}

// Stores the configuration the model perceives, as a reader would.
void storePerceivedStereo(Molecule& m) {
  // Perception reads the current positions, so this has to run before a test moves the atoms.
  // Bonds other than double bonds keep their configuration.
  const auto& classes = m.getSymmetryClasses();
  for (const auto& atom : m.getAtoms()) atom->setChirality(atom->perceiveChirality(classes));
  for (const auto& bond : m.getBonds())
    if (bond->getType() == DOUBLEBOND) bond->setConfiguration(bond->perceiveConfiguration(classes));
}

// Evaluates each restraint at the atoms' present positions, so it can be called right after a move
// without computing the total energy first.
double restraintEnergy(EnergyObserver& observer) {
  double total = 0.0;
  for (const auto& r : observer.getRestraints()) total += r->getEnergy();
  return total;
}

// 2-butene, E unless `cis`, in the xy plane.
std::shared_ptr<Molecule> butene(bool cis) {
  auto m = conformer::model::testing::build(
      {{6, 0, 0, 0}, {6, 1.34, 0, 0}, {6, -0.7, 1.2, 0}, {6, 2.04, cis ? 1.2 : -1.2, 0}},
      {{0, 1, DOUBLEBOND}, {0, 2}, {1, 3}});
  // Atoms 4 and 5 are the hydrogens on the double bond, each placed on the side away from its
  // carbon's methyl group. The methyl hydrogens follow as 6 to 8 on atom 2 and 9 to 11 on atom 3.
  conformer::model::testing::addHydrogens(*m, 0, 1);
  conformer::model::testing::addHydrogens(*m, 1, 1);
  m->getAtom(4)->setPosition({-0.6, -0.9, 0});
  m->getAtom(5)->setPosition({1.94, cis ? -0.9 : 0.9, 0});
  for (std::size_t carbon : {2, 3}) {
    conformer::model::testing::addHydrogens(*m, carbon, 3);
    const Coordinate c = m->getAtom(carbon)->getPosition();
    // New hydrogens go to the end of the atom list, so the last three belong to this carbon.
    const std::size_t first = m->getNumberOfAtoms() - 3;
    const Coordinate offsets[] = {{0, 0.6, 0.8}, {0, 0.6, -0.8}, {0.4, 0.9, 0}};
    for (std::size_t i = 0; i < 3; ++i) m->getAtom(first + i)->setPosition(c + offsets[i]);
  }
  return m;
}

// F-CH=CH-CH3: the ends of the double bond carry different substituents, and the typing
// makes some torsion terms about it run from the methyl side and others from the fluorine
// side.
std::shared_ptr<Molecule> fluoropropene(bool cis) {
  auto m = butene(cis);
  m->getAtom(2)->setElement(9);
  // The fluorine was a methyl carbon, and its hydrogens are atoms 6 to 8. Each removal moves the
  // later atoms down by one, so index 6 is removed three times.
  for (std::size_t i = 0; i < 3; ++i) m->removeAtom(m->getAtom(6));
  return m;
}

TEST(EnergyObserverTest, StereoRestraintsHoldThePerceivedConfiguration) {
  const auto ff = syntheticForceField();
  struct Case {
    const char* label;
    std::shared_ptr<Molecule> stored, mirrored;
    // Both molecules of a case list their atoms in the same order, so positions can be copied
    // index by index. `stereoBond` tells which kind of restraint to expect.
    bool stereoBond;
  } cases[] = {
      {"E double bond", butene(false), butene(true), true},
      {"Z double bond", butene(true), butene(false), true},
      {"E, unlike ends", fluoropropene(false), fluoropropene(true), true},
      {"Z, unlike ends", fluoropropene(true), fluoropropene(false), true},
      {"R/S centre", conformer::model::testing::stereocentre(false),
       conformer::model::testing::stereocentre(true), false},
      {"its mirror image", conformer::model::testing::stereocentre(true),
       conformer::model::testing::stereocentre(false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    storePerceivedStereo(*c.stored);
    const auto observer = ff->createEnergyObserver(c.stored);
    ASSERT_EQ(observer->getRestraints().size(), 1u);
    const auto* restraint = observer->getRestraints()[0].get();
    EXPECT_EQ(dynamic_cast<const StereoBondRestraint*>(restraint) != nullptr, c.stereoBond);
    // At the geometry it was perceived from, the restraint costs nothing.
    EXPECT_NEAR(restraintEnergy(*observer), 0.0, 1e-6);
    // The same atoms at the positions of the other configuration.
    for (std::size_t i = 0; i < c.stored->getNumberOfAtoms(); ++i)
      c.stored->getAtom(i)->setPosition(c.mirrored->getAtom(i)->getPosition());
    EXPECT_GT(restraintEnergy(*observer), 1000.0);
    // The force field's own energy of the geometry leaves the restraint out, whichever
    // configuration it holds.
    const double restrained = observer->energy();
    // The tolerance is relative because the restrained total is above 1000 here, and its rounding
    // grows with its size.
    EXPECT_NEAR(restrained - observer->forceFieldEnergy(), restraintEnergy(*observer),
                1e-9 * restrained);
    // Taking the share off the restrained total gives it back to within that total's rounding
    // (the exact sum is the force-field energy's, below).
    EXPECT_NEAR(observer->withoutRestraints(restrained), observer->forceFieldEnergy(),
                1e-12 * restrained);
  }
}

// The force field's own energy of a restrained molecule is the sum an expression without
// restraints finds, to the last bit, whether the geometry holds the stored configuration
// (restraint near 0) or the other one (restraint above 1000 kcal/mol); one built to score
// structures only has no restraints to set up, and the restrained one keeps its own.
TEST(EnergyObserverTest, ForceFieldEnergyIsTheUnrestrainedSumExactly) {
  const auto ff = syntheticForceField();
  struct Case {
    const char* label;
    std::shared_ptr<Molecule> stored, other;
  } cases[] = {
      {"E double bond", butene(false), butene(true)},
      {"Z double bond", butene(true), butene(false)},
      {"E, unlike ends", fluoropropene(false), fluoropropene(true)},
      {"R/S centre", conformer::model::testing::stereocentre(false),
       conformer::model::testing::stereocentre(true)},
  };
  bool rounded = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    storePerceivedStereo(*c.stored);
    const auto restrained = ff->createEnergyObserver(c.stored);
    // Both observers share one molecule, so they score the same positions, and only the first
    // carries a restraint.
    const auto scoring =
        ff->createEnergyObserver(c.stored, nullptr, ForceField::StereoRestraints::None);
    ASSERT_EQ(restrained->getRestraints().size(), 1u);
    EXPECT_TRUE(scoring->getRestraints().empty());
    // The stored configuration has to come first, because the second pass overwrites its positions
    // for good.
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(moved ? "other configuration" : "stored configuration");
      if (moved)
        for (std::size_t i = 0; i < c.stored->getNumberOfAtoms(); ++i)
          c.stored->getAtom(i)->setPosition(c.other->getAtom(i)->getPosition());
      const double plain = scoring->energy();
      ASSERT_TRUE(std::isfinite(plain));
      // Exact equality rules out computing this energy as the total minus the restraint share.
      EXPECT_EQ(restrained->forceFieldEnergy(), plain);
      EXPECT_EQ(scoring->forceFieldEnergy(), plain);
      // The restraints are back for the optimisations that follow.
      ASSERT_EQ(restrained->getRestraints().size(), 1u);
      const double total = restrained->energy();
      EXPECT_NEAR(total - plain, restraintEnergy(*restrained), 1e-9 * std::fabs(total));
      // Adding a restraint share of 1000 kcal/mol and more and taking it off again loses the
      // sum's last bits.
      if (moved && restrained->withoutRestraints(total) != plain) rounded = true;
    }
  }
  // Doubles just below 1000 lie about 1.1e-13 apart, those near 10 about 1.8e-15. A sum that has
  // passed through the larger size can therefore come back with different last bits, and at least
  // one case must show it.
  EXPECT_TRUE(rounded);
}

TEST(EnergyObserverTest, ChoosesTheStereoBondTermByTheHighestClassesAndOrdersCentres) {
  const auto ff = syntheticForceField();
  auto m = butene(false);
  storePerceivedStereo(*m);
  const auto observer = ff->createEnergyObserver(m);
  ASSERT_EQ(observer->getRestraints().size(), 1u);
  const auto* stereo = dynamic_cast<const StereoBondRestraint*>(observer->getRestraints()[0].get());
  ASSERT_TRUE(stereo);
  const auto& classes = m->getSymmetryClasses();
  const auto& term = *stereo->getTerm();
  // The term runs A-B-C-D with the double bond between B and C, so atomA is a substituent on atomB
  // and atomD one on atomC.
  for (AtomRecord* end : {term.atomA, term.atomD}) {
    Atom* const centre = end == term.atomA ? term.atomB->atom : term.atomC->atom;
    // Leaving out the two atoms of the double bond keeps the substituents of this centre, among
    // them the chosen one itself, which is why the test below allows equal classes.
    for (Atom* other : centre->getNeighbours())
      if (other != term.atomB->atom && other != term.atomC->atom) {
        EXPECT_GE(classes.at(end->atom), classes.at(other));
      }
  }

  auto two = conformer::model::testing::stereocentre(true);
  auto second = conformer::model::testing::stereocentre(false);
  // The shift of 5 along x keeps the two molecules apart once they are joined. The stereo is
  // stored after the join, so both centres are perceived in the combined molecule.
  second->translate({5, 0, 0});
  two->append(*second);
  storePerceivedStereo(*two);
  const auto both = ff->createEnergyObserver(two);
  ASSERT_EQ(both->getRestraints().size(), 2u);
  std::vector<unsigned> centres;
  // The cast to a reference throws if a restraint is not a chirality restraint. The centres must
  // come in ascending atom index.
  for (const auto& r : both->getRestraints())
    centres.push_back(dynamic_cast<const ChiralityRestraint&>(*r).getCentre()->atom->getIndex());
  EXPECT_LT(centres[0], centres[1]);
}

}  // namespace
}  // namespace conformer::forcefield
