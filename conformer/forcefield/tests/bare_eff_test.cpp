/*
 * Checks BareEFF against energies that can be worked out by hand, and its gradient against finite
 * differences. The force field comes from a parameter file in the test data directory, small
 * molecules are built in place, and createEnergyObserver() joins the two into the object whose
 * energy is read. Where a test needs known charges, they are put on the atoms first and a small
 * charge model copies them into the observer's records. The expected pair term is k * qi * qj / (r
 * + 0.05), with bonded and 1-3 pairs left out and 1-4 pairs scaled by 0.75.
 */
#include "conformer/forcefield/bare_eff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/tests/finite_difference.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

constexpr double k = BareEFF::kCoulombConstant;

// Returns null when loading fails or the stream yields another kind of force field, because the
// cast then gives null; callers assert on the result before using it.
std::shared_ptr<BareEFF> testBareEFF(std::vector<std::string>* messages = nullptr) {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/bare_eff.mff");
  auto ff = std::dynamic_pointer_cast<BareEFF>(ForceField::create(in));
  // The sink goes in after create() has returned, so the list gets only what is reported from then
  // on. It keeps the raw pointer, so the list must stay alive as long as the force field can still
  // report.
  if (ff && messages)
    ff->setMessageSink([messages](const std::string& m) { messages->push_back(m); });
  return ff;
}

// Gives each record its atom's own partial charge, so a test sets the charges it needs.
class AtomCharges : public Charger {
 public:
  explicit AtomCharges(std::weak_ptr<ChargeSites> sites) : Charger(std::move(sites)) {}
  // Has the signature createEnergyObserver() accepts as its charge model factory, so tests pass
  // &AtomCharges::create.
  static std::shared_ptr<Charger> create(const std::shared_ptr<EnergyObserver>& observer) {
    return std::make_shared<AtomCharges>(observer);
  }
  std::string getName() const override { return "ATOM"; }
  std::string getReference() const override { return "none"; }
  void prepare() override {}
  // Uses the site index as the atom index, which relies on sites and atoms having the same order.
  void assignCharges() override {
    if (auto sites = lockObserver())
      for (std::size_t i = 0; i < sites->getNumberOfChargeSites(); ++i)
        sites->setSiteCharge(i, sites->getChargedMolecule()->getAtom(i)->getPartialCharge());
    setChargesValid();
  }
  bool setupParameters() override { return true; }
};

// Changes the molecule in place and returns the same pointer, so it can wrap a build() call. q may
// be shorter than the atom list, in which case the remaining atoms keep their charge, but not
// longer.
std::shared_ptr<Molecule> charged(std::shared_ptr<Molecule> m, const std::vector<double>& q) {
  for (std::size_t i = 0; i < q.size(); ++i) m->getAtom(i)->setPartialCharge(q[i]);
  return m;
}

// 2.5 plus the first record's x, so its gradient is 1 along x.
class ConstantRestraint : public RestraintTerm {
 public:
  // Only a reference is kept, so the record must outlive the restraint.
  explicit ConstantRestraint(AtomRecord& record) : m_record(record) {}
  double getEnergy() override { return 2.5 + m_record.getCoordinate().x; }
  // Adds to the gradient instead of assigning it, so that contributions from other terms to the
  // same record survive.
  void addGradient() override { m_record.gradient.x += 1.0; }

 private:
  AtomRecord& m_record;
};

}  // namespace

TEST(BareEFFTest, ReadsItsParameterFileByTitle) {
  std::vector<std::string> messages;
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/bare_eff.mff");
  // The sink is passed to create() itself, so complaints made while the file is being read are
  // caught too. testBareEFF() below takes the other route, through ForceField::create, which has
  // to pick the class itself.
  auto ff = std::dynamic_pointer_cast<BareEFF>(
      BareEFF::create(in, [&messages](const std::string& m) { messages.push_back(m); }));
  ASSERT_TRUE(ff);
  // The streamed message is evaluated only if the expectation fails, so front() isn't called on an
  // empty list.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(testBareEFF());
  const AtomTypePtr oxygen = ff->findAtomType("OX");
  ASSERT_TRUE(oxygen);
  EXPECT_EQ(ff->getEemElectronegativity(oxygen), -0.73013);
  EXPECT_EQ(ff->getEemHardness(oxygen), 0.54428);
  EXPECT_EQ(ff->getSfkeemHardness(oxygen), 0.6);
  EXPECT_EQ(ff->getEeemCrep(oxygen), 0.0);
  // Short lists read NaN and grow with zeros when set.
  const AtomTypePtr bare = ff->addAtomType("ZZ", 0, "");
  // The set value lands at index 8, so growing an empty list gives nine entries, the first eight
  // of them zero.
  bare->nonbondedValues.clear();
  EXPECT_TRUE(std::isnan(ff->getEeemCrep(bare)));
  EXPECT_TRUE(ff->setEeemCrep(bare, 1.5));
  EXPECT_EQ(bare->nonbondedValues, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 1.5}));
  EXPECT_FALSE(ff->setMcmHardness(nullptr, 1.0));
  // EEM is its own charge model; a copy has the same parameters and default settings.
  auto m = conformer::model::testing::build({{8}, {1, 0.97, 0, 0}}, {{0, 1}});
  EXPECT_EQ(ff->createEnergyObserver(m)->getChargeModel()->getName(), "EEM");
  // Switched on before cloning, so that the false read from the copy shows the setting was not
  // carried over.
  ff->getElectrostaticSwitching().enabled = true;
  auto copy = std::dynamic_pointer_cast<BareEFF>(ff->clone());
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->getElectrostaticSwitching().enabled);
  EXPECT_EQ(copy->getSfkeemHardness(copy->findAtomType("OX")), 0.6);
}

// With the 0.05 offset the ions at 2.95 A give k * 1 * -1 / 3.0. In the four-atom chain only atoms
// 0 and 3 are left to interact: 0.75 * 0.3 * -0.5 / 3.45, about -0.0326 k.
TEST(BareEFFTest, PairEnergiesInKcalPerMole) {
  struct Case {
    const char* label;
    std::shared_ptr<Molecule> molecule;
    double energy;
  };
  // Na+ and Cl- as separate components: EEM gives each exactly its formal charge.
  auto ions = conformer::model::testing::build({{11, 0, 0, 0, 1}, {17, 2.95, 0, 0, -1}}, {});
  // Atoms 0 and 3 both lie on the x axis, so the last atom's x is also the 1-4 distance.
  const double r14 = 3.4;
  const Case cases[] = {
      {"ion pair 2.95 A apart", ions, -k / 3.0},
      {"neutral, no charges",
       charged(conformer::model::testing::build({{6}, {6, 1.5, 0, 0}}, {{0, 1}}), {0, 0}), 0.0},
      {"1-2 and 1-3 pairs left out",
       charged(conformer::model::testing::build({{6}, {6, 1.5, 0, 0}, {6, 2, 1.4, 0}},
                                                {{0, 1}, {1, 2}}),
               {0.3, -0.2, 0.4}),
       0.0},
      {"1-4 pair at 0.75",
       charged(conformer::model::testing::build(
                   {{6}, {6, 1.5, 0, 0}, {6, 2, 1.4, 0}, {6, r14, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}}),
               {0.3, -0.2, 0.4, -0.5}),
       0.75 * k * 0.3 * -0.5 / (r14 + 0.05)},
  };
  const auto ff = testBareEFF();
  ASSERT_TRUE(ff);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Compares pointers: the ion pair alone gets a null factory and so the force field's own EEM
    // charges, while the other cases use the charges set on their atoms.
    const bool fixed = c.molecule != ions;
    const auto observer =
        ff->createEnergyObserver(c.molecule, fixed ? &AtomCharges::create : nullptr);
    EXPECT_NEAR(observer->energy(), c.energy, 1e-9);
    EXPECT_EQ(observer->getEnergies().electrostaticWithin, observer->getEnergies().total);
  }
}

TEST(BareEFFTest, PairsBetweenObserversCountOnceInTheTotal) {
  const auto ff = testBareEFF();
  ASSERT_TRUE(ff);
  auto a = charged(conformer::model::testing::build({{6}, {6, 1.5, 0, 0}}, {{0, 1}}), {0.5, -0.5});
  auto b = charged(conformer::model::testing::build({{6, 0, 3, 0}}, {}), {1.0});
  EnergyObserverList both{ff->createEnergyObserver(a, &AtomCharges::create),
                          ff->createEnergyObserver(b, &AtomCharges::create)};
  // The lone atom is 3.0 from the +0.5 charge and sqrt(1.5^2 + 3^2) = 3.354 from the -0.5 one,
  // giving about 0.01705 k. The pair inside the first molecule is bonded and adds nothing.
  const double between = k * (0.5 / (3.0 + 0.05) - 0.5 / (std::hypot(1.5, 3.0) + 0.05));
  EXPECT_NEAR(ff->getEnergy(both, false), between, 1e-9);
  // Each observer reports the whole energy between the two, so adding up their values would count
  // it twice.
  for (const auto& o : both) {
    EXPECT_EQ(o->getEnergies().electrostaticWithin, 0.0);
    EXPECT_NEAR(o->getEnergies().electrostaticBetween, between, 1e-9);
  }
}

TEST(BareEFFTest, UntypedAtomsGetTheWildcardType) {
  std::vector<std::string> messages;
  const auto ff = testBareEFF(&messages);
  ASSERT_TRUE(ff);
  auto m =
      conformer::model::testing::build({{16}, {6, 1.8, 0, 0}, {16, 3.6, 0, 0}}, {{0, 1}, {1, 2}});
  // These names make up the 'probe:S1' labels in the messages, so they have to be set before the
  // observer is created.
  m->setName("probe");
  m->getAtom(0)->setName("S1");
  m->getAtom(2)->setName("S3");
  const auto observer = ff->createEnergyObserver(m);
  EXPECT_EQ(observer->getRecords()[0].getType()->name, "*");
  // Compares pointers: both sulfurs share one generated type, which is why the wild-card message
  // is expected once while the atom report comes twice.
  EXPECT_EQ(observer->getRecords()[2].getType(), observer->getRecords()[0].getType());
  const std::vector<std::string> expected = {
      "BareEFF: Missing wild-card atom type '*' in the parameter file! Type generated on-the-fly.",
      "",
      "BareEFF: Could not assign type for atom 'probe:S1'.",
      "The atom is a nonaromatic S, charge = 0",
      "with 2 pi electrons, 1 bonds, and 1 implicit hydrogens.",
      "",
      "BareEFF: Could not assign type for atom 'probe:S3'.",
      "The atom is a nonaromatic S, charge = 0",
      "with 2 pi electrons, 1 bonds, and 1 implicit hydrogens.",
  };
  EXPECT_EQ(messages, expected);
}

TEST(BareEFFTest, GradientMatchesFiniteDifferencesWithoutAccumulating) {
  for (const bool switched : {false, true}) {
    SCOPED_TRACE(switched ? "switched" : "all pairs");
    const auto ff = testBareEFF();
    ASSERT_TRUE(ff);
    if (switched) {
      auto& s = ff->getElectrostaticSwitching();
      s.enabled = true;
      s.onDistance = 2.0;
      s.offDistance = 4.0;
      // Equals 1 / (offDistance - onDistance) = 1 / (4 - 2), so it must change along with either
      // distance. The atoms cover all three ranges: pair 2-5 is 1.97 apart, 0-3 is 3.77 and 0-4 is
      // 5.04.
      s.inverseWidth = 0.5;
    }
    auto m = charged(conformer::model::testing::build({{6},
                                                       {6, 1.5, 0.1, 0},
                                                       {6, 2.0, 1.4, 0.2},
                                                       {6, 3.4, 1.6, -0.3},
                                                       {6, 4.1, 2.9, 0.4},
                                                       {11, 1.0, 2.5, 1.5}},
                                                      {{0, 1}, {1, 2}, {2, 3}, {3, 4}}),
                     {0.3, -0.2, 0.4, -0.5, 0.1, 0.6});
    const auto observer = ff->createEnergyObserver(m, &AtomCharges::create);
    observer->getRestraints().push_back(
        std::make_shared<ConstantRestraint>(observer->getRecords()[0]));
    EnergyObserverList alone{observer};
    const double electrostatic = ff->getElectrostaticEnergy(alone, false);
    EXPECT_NEAR(observer->energy(), electrostatic + 2.5 + m->getAtom(0)->getPosition().x, 1e-12);
    // Points at the molecule's own coordinates, so a displacement made for the finite differences
    // shows up in the next energy() call.
    std::vector<Coordinate*> points;
    for (std::size_t i = 0; i < m->getNumberOfAtoms(); ++i)
      points.push_back(&m->getAtom(i)->getPosition());
    const auto numeric = testing::numericGradient(points, [&] { return observer->energy(); });
    // Called twice on purpose: without a reset in between, the restraint alone would leave 2
    // instead of 1 in the first record's x gradient.
    observer->gradient();
    observer->gradient();
    std::vector<Coordinate> analytic;
    for (const AtomRecord& r : observer->getRecords()) analytic.push_back(r.gradient);
    testing::expectGradientsNear(analytic, numeric, 1e-6);
  }
}

}  // namespace conformer::forcefield
