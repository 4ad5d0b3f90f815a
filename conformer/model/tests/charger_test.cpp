/*
 * Checks the base charge model with a two-atom test charger, and then the registry of named
 * models. A request for the dipole has the charges assigned first when no valid dipole is kept;
 * the assignment counter makes visible when that work is repeated. The charges live in the
 * molecule's atoms, and the charger reaches them through a weak pointer to the sites, so the test
 * itself has to hold the sites. The registry tests look at shared state, and the last one puts
 * back what it installs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "conformer/model/charger.h"
#include "conformer/model/codes.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

// Charge sites over a molecule's atoms, standing in for the force field's energy object.
class AtomSites : public ChargeSites {
 public:
  explicit AtomSites(std::shared_ptr<Molecule> m) : m_molecule(std::move(m)) {}
  const Molecule* getChargedMolecule() const override { return m_molecule.get(); }
  std::size_t getNumberOfChargeSites() const override { return m_molecule->getNumberOfAtoms(); }
  double getSiteCharge(std::size_t i) const override {
    return m_molecule->getAtom(i)->getPartialCharge();
  }
  void setSiteCharge(std::size_t i, double q) override {
    m_molecule->getAtom(i)->setPartialCharge(q);
  }
  Coordinate getSitePosition(std::size_t i) const override {
    return m_molecule->getAtom(i)->getPosition();
  }

 private:
  std::shared_ptr<Molecule> m_molecule;
};

// Gives the first atom +q and the second -q, counting its assignments.
class PairCharger : public Charger {
 public:
  PairCharger(std::weak_ptr<ChargeSites> sites, double q) : Charger(std::move(sites)), m_q(q) {}
  std::string getName() const override { return "PAIR"; }
  std::string getReference() const override { return "none"; }
  void prepare() override {}
  void assignCharges() override {
    // Counted before the sites are looked up, so an attempt with expired sites counts too.
    ++assignments;
    // The lock gives null once the sites are gone, and then nothing is written. With live sites
    // the molecule must have at least two atoms.
    if (auto sites = lockObserver()) {
      sites->setSiteCharge(0, m_q);
      sites->setSiteCharge(1, -m_q);
    }
    setChargesValid();
  }
  bool setupParameters() override { return true; }
  int assignments = 0;

 private:
  double m_q;
};

}  // namespace

TEST(ChargerTest, DipoleAboutTheCentreOfMassInDebye) {
  // Two equal masses 2 Å apart carrying +0.5 and -0.5.
  auto m = build({{6, -1, 0, 0}, {6, 1, 0, 0}}, {});
  auto sites = std::make_shared<AtomSites>(m);
  PairCharger charger(sites, 0.5);
  EXPECT_FALSE(charger.chargesValid());
  EXPECT_FALSE(charger.dipoleValid());
  // The centre of mass is the origin, so the x component is 0.5 x (-1) + (-0.5) x 1 = -1.0
  // electron ångström before the conversion to debye.
  const Coordinate d = charger.getDipoleMoment();
  EXPECT_EQ(charger.assignments, 1);
  EXPECT_TRUE(charger.chargesValid());
  EXPECT_NEAR(d.x, -1.0 * kDebyePerElectronAngstrom, 1e-12);
  EXPECT_EQ(d.y, 0.0);
  charger.getDipoleMoment();  // the stored dipole, not computed again
  EXPECT_EQ(charger.assignments, 1);
  charger.compute();  // an explicit computation always runs
  EXPECT_EQ(charger.assignments, 2);
  charger.invalidate();
  EXPECT_FALSE(charger.chargesValid());

  PairCharger neutral(sites, 0.0);
  // A zero dipole that was computed is valid, unlike the zero returned when the sites are gone.
  EXPECT_EQ(neutral.getDipoleMoment(), Coordinate());
  EXPECT_TRUE(neutral.dipoleValid());
}

TEST(ChargerTest, ExpiredEnergyObjectLeavesTheDipoleZeroAndInvalid) {
  auto m = build({{6, -1, 0, 0}, {6, 1, 0, 0}}, {});
  // A value other than 0 makes visible whether resetCharges touches the atom after the sites are
  // gone.
  m->getAtom(0)->setPartialCharge(0.3);
  auto sites = std::make_shared<AtomSites>(m);
  PairCharger charger(sites, 0.5);
  // This drops the last owner; the charger's weak pointer does not keep the sites alive.
  sites.reset();
  EXPECT_EQ(charger.getDipoleMoment(), Coordinate());
  EXPECT_FALSE(charger.dipoleValid());
  charger.getDipoleMoment();  // recomputed every time while the object is gone
  EXPECT_EQ(charger.assignments, 2);
  charger.resetCharges();  // nothing to reset, and no failure
  EXPECT_EQ(m->getAtom(0)->getPartialCharge(), 0.3);

  auto live = std::make_shared<AtomSites>(m);
  PairCharger bound(live, 0.5);
  bound.resetCharges();
  EXPECT_EQ(m->getAtom(0)->getPartialCharge(), 0.0);
}

TEST(ChargerTest, RegistryListsTheThreeModelsInKeyOrder) {
  const auto& models = Charger::getChargeModels();
  EXPECT_EQ(&models, &Charger::getChargeModels());
  std::vector<std::string> keys;
  for (const auto& [key, entry] : models) {
    keys.push_back(key);
    EXPECT_EQ(entry.name(), key);
    EXPECT_FALSE(entry.reference().empty());
    // None of the models is part of this build yet: the registry says so.
    EXPECT_EQ(entry.factory, nullptr) << key;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"EEM", "MMFF94", "SFKEEM"}));
  EXPECT_EQ(models.count("GASTEIGER"), 0u);

  std::istringstream list(Charger::getChargeModelList());
  std::string line;
  std::size_t lines = 0;
  for (; std::getline(list, line); ++lines) {
    SCOPED_TRACE(line);
    // A line is the key, a colon, a space and a tab, then the reference; the 3 below skips those
    // separators, so for EEM the reference starts at position 6.
    EXPECT_EQ(line.find(keys[lines] + ": \t"), 0u);
    EXPECT_EQ(line.substr(keys[lines].size() + 3), models.at(keys[lines]).reference());
  }
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(Charger::getChargeModelList().back(), '\n');
}

TEST(ChargerTest, InstallsAFactoryOnlyUnderAListedName) {
  const Charger::Factory factory =
      [](const std::shared_ptr<conformer::forcefield::EnergyObserver>&) {
        // Returning null is enough because the test compares the factory as a value and does not
        // run it.
        return std::shared_ptr<Charger>();
      };
  EXPECT_FALSE(Charger::installFactory("GASTEIGER", factory));
  EXPECT_EQ(Charger::getChargeModels().count("GASTEIGER"), 0u);
  ASSERT_TRUE(Charger::installFactory("SFKEEM", factory));
  EXPECT_EQ(Charger::getChargeModels().at("SFKEEM").factory, factory);
  EXPECT_EQ(Charger::getChargeModels().at("EEM").factory, nullptr);
  // Leave the registry as this build has it for the other cases.
  ASSERT_TRUE(Charger::installFactory("SFKEEM", nullptr));
}
