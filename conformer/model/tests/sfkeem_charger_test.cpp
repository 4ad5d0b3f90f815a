/*
 * Checks the charges SFKEEMCharger solves for against closed formulas for one and two atoms, and
 * what it does when its parameters are unusable. Each test builds a small molecule, binds it to a
 * model and reads the result from the bound sites and log. Charges are computed once and then kept
 * until invalidate() is called, so a changed setting shows only after that. The last test covers
 * the separate path that works from the atoms' own partial charges without solving.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "conformer/model/sfkeem_charger.h"
#include "conformer/model/tests/charge_sites_fixture.h"
#include "conformer/model/tests/model_builder.h"

using namespace conformer::model;
using namespace conformer::model::testing;

namespace {

// Parameters of the tests' own (no published set ships with the program): electronegativity
// and hardness by element.
constexpr double kSfChiO = -0.5, kSfEtaO = 0.6, kSfChiH = -0.2, kSfEtaH = 0.4;
// Keyed by atomic number, each entry holding electronegativity, then hardness. Carbon is absent,
// which the test of missing parameters depends on.
const ParameterSites::Parameters kSfParameters = {{1, {kSfChiH, kSfEtaH}}, {8, {kSfChiO, kSfEtaO}}};

std::unique_ptr<BoundModel<SFKEEMCharger>> bindSfkeem(
    std::shared_ptr<Molecule> m, const ParameterSites::Parameters& parameters = kSfParameters) {
  return bindModel<SFKEEMCharger>(std::move(m), parameters, true);
}

}  // namespace

TEST(SFKEEMChargerTest, SolvesTwoAtomsWithTheKernel) {
  const double sigma = 0.65 / 0.529177210818;
  struct Case {
    const char* label;
    int charge;
    double r;
    // At distance 0 cosh is 1, so the entry is 2 * sqrt(0.24), about 0.98, and the system can
    // still be solved.
    double coupling;  // the kernel entry between the two
  };
  const Case cases[] = {
      {"bonded", 0, 0.97, 2 * std::sqrt(kSfEtaO * kSfEtaH) / std::cosh(sigma * 0.97)},
      {"anion", -1, 0.97, 2 * std::sqrt(kSfEtaO * kSfEtaH) / std::cosh(sigma * 0.97)},
      // Finite where the inverse distance is not.
      {"on one spot", 0, 0.0, 2 * std::sqrt(kSfEtaO * kSfEtaH)},
      // The kernel has faded: the atoms equalise as if apart.
      {"far apart", 0, 60.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto b = bindSfkeem(build({{8, 0, 0, 0, c.charge}, {1, c.r, 0, 0}}, {{0, 1}}));
    EXPECT_TRUE(b->model->setupParameters());
    b->model->compute();
    ASSERT_TRUE(b->model->chargesValid());
    const double k = c.coupling;
    // Follows from setting 2 * etaO * qO + k * qH - chiO equal to 2 * etaH * qH + k * qO - chiH,
    // with qH = charge - qO. For the far-apart pair, k = 0 gives -0.3 / 2 = -0.15.
    const double qO =
        (kSfChiO - kSfChiH + (2 * kSfEtaH - k) * c.charge) / (2 * kSfEtaO + 2 * kSfEtaH - 2 * k);
    EXPECT_NEAR(b->sites->charges()[0], qO, 1e-12);
    EXPECT_NEAR(b->sites->charges()[1], c.charge - qO, 1e-12);
  }
  // With one atom the total charge alone fixes the answer, whatever the parameters.
  auto single = bindSfkeem(build({{8, 0, 0, 0, -1}}, {}));
  single->model->compute();
  EXPECT_DOUBLE_EQ(single->sites->charges()[0], -1.0);
}

TEST(SFKEEMChargerTest, SigmaIsGivenInInverseBohr) {
  auto b = bindSfkeem(build({{8}, {1, 0.97, 0, 0}}, {{0, 1}}));
  EXPECT_DOUBLE_EQ(b->model->getSigma(), 1.228321981204052);
  b->model->compute();
  const double before = b->sites->charges()[0];
  // Changing sigma does not discard charges already computed, so the next compute() returns the
  // same numbers, exactly equal. The new value takes effect only after invalidate().
  b->model->setSigma(2.0);
  EXPECT_DOUBLE_EQ(b->model->getSigma(), 2.0 / 0.529177210818);
  b->model->compute();
  EXPECT_EQ(b->sites->charges()[0], before);  // still valid
  b->model->invalidate();
  b->model->compute();
  EXPECT_NE(b->sites->charges()[0], before);
  b->model->setSigma(0.65);
  EXPECT_DOUBLE_EQ(b->model->getSigma(), 1.228321981204052);
}

TEST(SFKEEMChargerTest, RefusesMissingAndNegativeHardness) {
  {
    SCOPED_TRACE("missing");
    auto m = build({{8}, {6, 1.4, 0, 0}}, {{0, 1}});
    m->getAtom(1)->setName("C2");
    auto b = bindSfkeem(m);
    EXPECT_FALSE(b->model->setupParameters());
    EXPECT_EQ(b->log.text,
              "\nSFKEEM: Missing electronegativity parameter value for\n"
              "        atom 'C2' of type 'C' in molecule 'probe'.\n"
              "\nSFKEEM: Missing hardness parameter value for\n"
              "        atom 'C2' of type 'C' in molecule 'probe'.\n");
    b->model->compute();
    EXPECT_FALSE(b->model->chargesValid());
    EXPECT_EQ(b->sites->charges(), std::vector<double>(2, 0.0));
  }
  {
    SCOPED_TRACE("negative");
    // A negative hardness passes the setup, since a value is present, and is refused only by
    // compute(), without a log message. The product 0.6 * -0.1 would have no real square root in
    // the kernel.
    auto b = bindSfkeem(build({{8}, {1, 0.97, 0, 0}}, {{0, 1}}),
                        {{1, {kSfChiH, -0.1}}, {8, {kSfChiO, kSfEtaO}}});
    EXPECT_TRUE(b->model->setupParameters());
    b->model->compute();
    EXPECT_FALSE(b->model->chargesValid());
    EXPECT_EQ(b->sites->charges(), std::vector<double>(2, 0.0));
    EXPECT_EQ(b->log.text, "");
  }
}

TEST(SFKEEMChargerTest, SubtractsTheKernelPotentialOfTheAtomsOwnCharges) {
  const double r = 1.1;
  auto b = bindSfkeem(build({{8}, {1, r, 0, 0}}, {{0, 1}}));
  b->molecule->getAtom(0)->setPartialCharge(-0.3);
  b->molecule->getAtom(1)->setPartialCharge(0.3);
  // Types are numbered by element here.
  std::vector<double> v(9, 1.0);
  b->model->subtractKernelPotentials(v);
  const double k = 2 * std::sqrt(kSfEtaO * kSfEtaH) / std::cosh(b->model->getSigma() * r);
  // Each atom's term is twice its hardness times its own charge plus k times the other's. Here k
  // is about 0.476, so v[8] becomes about 1.217 and v[1] about 0.903; v[6] stays because no atom
  // has that type.
  EXPECT_NEAR(v[8], 1.0 - (2 * kSfEtaO * -0.3 + k * 0.3), 1e-14);
  EXPECT_NEAR(v[1], 1.0 - (k * -0.3 + 2 * kSfEtaH * 0.3), 1e-14);
  EXPECT_EQ(v[6], 1.0);
  EXPECT_FALSE(b->model->chargesValid());
  // The call neither solves for charges nor copies the atoms' -0.3 and 0.3 into the sites.
  EXPECT_EQ(b->sites->charges(), std::vector<double>(2, 0.5));
}
