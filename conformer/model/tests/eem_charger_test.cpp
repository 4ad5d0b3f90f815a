/*
 * Checks the EEM charge model against charges worked out by hand, then its caching and its
 * refusals. The bind helper ties a model to parameter sites whose charges start at 0.5; compute
 * then solves the charge equations for each connected component and writes the results to the
 * sites. Because of that start value, a charge of exactly 0 after a refusal shows that the model
 * reset it. The message log and the write counter show what else the model did.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "conformer/model/eem_charger.h"
#include "conformer/model/tests/charge_sites_fixture.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

constexpr double kBohr = 0.529177210818;
constexpr double kChiO = -0.73013, kEtaO = 1.08856 / 2, kChiH = -0.20606, kEtaH = 1.31942 / 2;

// Bultinck's values for H, O and Na as the model reads them (the published A negated, B
// halved).
const ParameterSites::Parameters kParameters = {
    {1, {kChiH, kEtaH}}, {8, {kChiO, kEtaO}}, {11, {-0.36237, 0.65932 / 2}}};

std::unique_ptr<BoundModel<EEMCharger>> bind(
    std::shared_ptr<Molecule> m, const ParameterSites::Parameters& parameters = kParameters) {
  return bindModel<EEMCharger>(std::move(m), parameters, false);
}

}  // namespace

TEST(EEMChargerTest, SolvesTwoAtomsAsByHand) {
  struct Case {
    const char* label;
    int charge;
    double r;
  };
  const Case cases[] = {{"neutral O-H", 0, 0.97}, {"hydroxide", -1, 0.97}, {"stretched", 0, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto b = bind(build({{8, 0, 0, 0, c.charge}, {1, c.r, 0, 0}}, {{0, 1}}));
    b->model->compute();
    ASSERT_TRUE(b->model->chargesValid());
    // 2 eta_O qO + j qH + mu = chi_O, j qO + 2 eta_H qH + mu = chi_H, qO + qH = Q.
    const double j = kBohr / c.r;
    // Putting qH = Q - qO into the first two equations and subtracting them leaves this one
    // unknown. For the neutral pair at 0.97, j is about 0.5455 and qO about -0.52407 / 1.31689 =
    // -0.398.
    const double qO =
        (kChiO - kChiH + (2 * kEtaH - j) * c.charge) / (2 * kEtaO + 2 * kEtaH - 2 * j);
    EXPECT_NEAR(b->sites->charges()[0], qO, 1e-12);
    EXPECT_NEAR(b->sites->charges()[1], c.charge - qO, 1e-12);
    // Oxygen must take more than an even share of the negative charge: below 0 for the neutral
    // pairs, below -0.5 for hydroxide.
    EXPECT_LT(b->sites->charges()[0], c.charge / 2.0);
    EXPECT_EQ(b->log.text, "");
  }
}

TEST(EEMChargerTest, EachComponentKeepsItsFormalCharge) {
  // Hydroxide, a sodium cation and a lone neutral oxygen in one molecule.
  auto b =
      bind(build({{8, 0, 0, 0, -1}, {1, 0.97, 0, 0}, {11, 3, 0, 0, 1}, {8, 0, 4, 0}}, {{0, 1}}));
  b->model->compute();
  ASSERT_TRUE(b->model->chargesValid());
  const auto& q = b->sites->charges();
  EXPECT_NEAR(q[0] + q[1], -1.0, 1e-12);
  // A component of one atom has no freedom: its charge must equal the component's total, 1 for the
  // sodium and 0 for the lone oxygen.
  EXPECT_DOUBLE_EQ(q[2], 1.0);
  EXPECT_DOUBLE_EQ(q[3], 0.0);
  // The hydroxide alone gets the same charges: components do not see each other.
  auto alone = bind(build({{8, 0, 0, 0, -1}, {1, 0.97, 0, 0}}, {{0, 1}}));
  alone->model->compute();
  EXPECT_NEAR(alone->sites->charges()[0], q[0], 1e-14);
}

TEST(EEMChargerTest, ComputesOnceUntilInvalidated) {
  auto b = bind(build({{8}, {1, 0.97, 0, 0}, {1, -0.24, 0.94, 0}}, {{0, 1}, {0, 2}}));
  b->model->compute();
  // The counter rises with each setSiteCharge call, so an unchanged number means that the second
  // compute did not write at all.
  const int writes = b->sites->writes;
  const double before = b->sites->charges()[1];
  b->model->compute();
  EXPECT_EQ(b->sites->writes, writes);
  // A moved atom keeps its charge until the model is told.
  b->molecule->getAtom(1)->setPosition({1.2, 0, 0});
  b->model->compute();
  EXPECT_EQ(b->sites->charges()[1], before);
  b->model->invalidate();
  b->model->compute();
  EXPECT_GT(b->sites->writes, writes);
  EXPECT_NE(b->sites->charges()[1], before);
  EXPECT_TRUE(b->model->dipoleValid());
  // Parameters read again on the same components give the same charges.
  const double moved = b->sites->charges()[1];
  b->model->parametersChanged();
  EXPECT_FALSE(b->model->chargesValid());
  b->model->compute();
  EXPECT_DOUBLE_EQ(b->sites->charges()[1], moved);
}

TEST(EEMChargerTest, NamesEachAtomWithoutParameters) {
  auto m = build({{8}, {1, 0.97, 0, 0}, {6, -0.5, 0.9, 0}}, {{0, 1}, {0, 2}});
  m->getAtom(2)->setName("C3");
  auto b = bind(m);
  // Carbon is missing from kParameters, so atom C3 is reported twice, once for each parameter.
  EXPECT_FALSE(b->model->setupParameters());
  EXPECT_EQ(b->log.text,
            "\nEEM: Missing electronegativity parameter value for\n"
            "     atom 'C3' of type 'C' in molecule 'probe'.\n"
            "\nEEM: Missing hardness parameter value for\n"
            "     atom 'C3' of type 'C' in molecule 'probe'.\n");
  // An empty sink silences the messages without changing the outcome.
  b->model->setMessageSink({});
  EXPECT_FALSE(b->model->setupParameters());
  b->model->compute();
  EXPECT_FALSE(b->model->chargesValid());
  EXPECT_EQ(b->sites->charges(), std::vector<double>(3, 0.0));
}

TEST(EEMChargerTest, RefusesWhatItCannotSolve) {
  {
    SCOPED_TRACE("atoms on one spot");
    // The oxygen and the first hydrogen are both left at the origin, so their distance is 0. The
    // parameters exist, so setupParameters still succeeds; the failure comes when compute solves
    // the equations.
    auto b = bind(build({{8}, {1}, {1, 0.97, 0, 0}}, {{0, 1}, {0, 2}}));
    EXPECT_TRUE(b->model->setupParameters());
    b->model->compute();
    b->model->compute();
    EXPECT_FALSE(b->model->chargesValid());
    EXPECT_EQ(b->sites->charges(), std::vector<double>(3, 0.0));
    // Told once, not at every retry.
    EXPECT_EQ(b->log.text,
              "\nEEM: The charge equations of molecule 'probe' cannot be solved (atoms on top of "
              "each other?); its charges stay 0.\n");
  }
  {
    SCOPED_TRACE("no force field");
    auto b = bind(build({{8}}, {}));
    b->sites->withForceField = false;
    EXPECT_FALSE(b->model->setupParameters());
    b->model->compute();
    EXPECT_EQ(b->sites->charges(), std::vector<double>(1, 0.0));
    // Two messages: one from setupParameters and one from the compute after it.
    EXPECT_EQ(b->log.text,
              "\nEEM: Unable to get pointer to ForceField.\n"
              "\nEEM: Unable to get pointer to ForceField.\n");
  }
  {
    SCOPED_TRACE("a component over the size limit");
    auto m = std::make_shared<Molecule>();
    Atom* previous = nullptr;
    // The upper bound is included, so this makes one atom more than the limit, 5001, joined in a
    // row as a single component.
    for (std::size_t i = 0; i <= ChargeEqualization::kMaxComponentSites; ++i) {
      Atom* a = m->addAtom(1);
      a->setPosition({static_cast<double>(i), 0, 0});
      if (previous) m->addBond(previous, a, SINGLEBOND);
      previous = a;
    }
    auto b = bind(m);
    EXPECT_FALSE(b->model->setupParameters());
    EXPECT_EQ(b->log.text,
              "\nEEM: Molecule 'probe' has a connected part of 5001 atoms, more than the 5000 this "
              "model solves; its charges stay 0.\n");
    b->model->compute();
    EXPECT_FALSE(b->model->chargesValid());
    EXPECT_EQ(b->sites->charges()[7], 0.0);
  }
}
