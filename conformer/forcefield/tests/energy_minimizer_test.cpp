/*
 * Runs the gradient minimiser and the simplex search on a distorted ethane under a synthetic force
 * field, and compares the energies and counts they report with what the observer and the atoms
 * hold afterwards. Ethane bundles the force field, the molecule and the observer that joins them.
 * FailingForceField turns the total to NaN or infinity after a chosen number of evaluations, to
 * show where a broken run leaves the atoms. The last test calls tnc directly with the minimiser's
 * static objective, which needs an earlier minimize call to give the minimiser its observer and
 * variables.
 */
#include "conformer/forcefield/energy_minimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/tests/ethane_fixture.h"
#include "conformer/forcefield/tests/test_force_field.h"
#include "conformer/forcefield/tnc.h"
#include "conformer/model/not_installed_error.h"
#include "conformer/model/tests/model_builder.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The synthetic force field whose total energy turns to `failure` from evaluation
// `failAt` on.
class FailingForceField : public TestForceField {
 public:
  static std::shared_ptr<FailingForceField> create(int failAt, double failure) {
    auto ff = std::shared_ptr<FailingForceField>(new FailingForceField);
    ff->m_failAt = failAt;
    ff->m_failure = failure;
    return ff;
  }
  double getEnergy(EnergyObserverList& observers, bool cached) override {
    // The counter goes up before the comparison, so `failAt` counts from 1: with 12, calls 1 to 11
    // give the real energy, and call 12 and all later ones give the failure. Trying another point
    // therefore cannot rescue the run.
    if (++m_calls >= m_failAt) return m_failure;
    return TestForceField::getEnergy(observers, cached);
  }

 private:
  int m_failAt = 0, m_calls = 0;
  double m_failure = 0.0;
};

template <class FF>
void readEthaneParameters(const std::shared_ptr<FF>& ff) {
  std::istringstream in(kEthaneParameters);
  std::vector<std::string> messages;
  // A fatal assertion returns from the function it stands in, so this helper has to be void, and
  // its caller carries on after a failed read.
  ASSERT_TRUE(ForceField::readParameters(
      in, ff, [&](const std::string& message) { messages.push_back(message); }));
  ASSERT_FALSE(ff->getAngleParameters().empty());
}

std::vector<Coordinate> positions(const Molecule& molecule) {
  std::vector<Coordinate> out;
  for (const auto& atom : molecule.getAtoms()) out.push_back(atom->getPosition());
  return out;
}

struct Ethane {
  std::shared_ptr<TestForceField> ff = TestForceField::create();
  std::shared_ptr<Molecule> molecule = distortedEthane();
  EnergyObserverPtr observer;
  Ethane() {
    readEthaneParameters(ff);
    // The terms get their parameter types while the observer is made, so the tables must be filled
    // first.
    observer = ff->createEnergyObserver(molecule);
  }
  double energyNow() { return observer->energy(false); }
};

TEST(EnergyMinimizerTest, EnergyNeverRisesBetweenCalls) {
  Ethane e;
  double previous = e.energyNow();
  EnergyMinimizer minimizer;
  for (int call = 0; call < 6; ++call) {
    SCOPED_TRACE(call);
    int iterations = 0;
    double energy = 0.0, rms = -1.0;
    ASSERT_TRUE(minimizer.minimize(e.observer, false, 1e-10, 1e-6, &iterations, &energy, &rms, 4));
    // The slack of 1e-12 covers rounding when a call restarts from the previous call's result.
    EXPECT_LE(energy, previous + 1e-12);
    EXPECT_GE(iterations, 1);
    // A run stopped by its limit reports one iteration more than the limit, so a limit of 4 can
    // give 5.
    EXPECT_LE(iterations, 5);
    previous = energy;
  }
  // Without an energy test the gradient test alone ends the run, well before the limit.
  int iterations = 0;
  double energy = 0.0, rms = 0.0;
  ASSERT_TRUE(minimizer.minimize(e.observer, false, -1.0, 1e-6, &iterations, &energy, &rms, 3000));
  // A run stopped by the limit would report 3001, so this bound also shows that the gradient test
  // ended it.
  EXPECT_LE(iterations, 3000);
  EXPECT_LE(rms, 1e-6);
  EXPECT_LE(energy, previous);
  EXPECT_NEAR(energy, 0.0, 1e-6);
}

TEST(EnergyMinimizerTest, TheObserverDescribesTheGeometryItLeaves) {
  Ethane e;
  EnergyMinimizer minimizer;
  double energy = 0.0;
  ASSERT_TRUE(minimizer.minimize(e.observer, false, 1e-8, -1.0, nullptr, &energy, nullptr, 3));
  std::vector<double> coordinates;
  e.observer->getCoordinates(coordinates);
  EXPECT_EQ(coordinates, minimizer.variables());
  EXPECT_EQ(e.observer->getEnergies().total, energy);
  // The minimiser's gradient has to be copied out before gradient(false) computes a new one in the
  // same records. Exact equality then shows that it belonged to the final geometry, not to an
  // earlier trial point.
  std::vector<double> left, fresh;
  e.observer->getGradient(left);
  e.observer->gradient(false);
  e.observer->getGradient(fresh);
  EXPECT_EQ(left, fresh);
  const double stretch = e.observer->getEnergies().stretch;
  EXPECT_EQ(e.energyNow(), energy);
  EXPECT_EQ(e.observer->getEnergies().stretch, stretch);
}

TEST(EnergyMinimizerTest, CountsAndLimits) {
  struct Case {
    const char* label;
    bool withObserver;
    int maxIterations;
    bool result;
    int iterations;
    bool energyNaN, moved, rmsWritten;
  };
  // With both tolerances negative, convergence cannot end these runs. A limit of 0 still counts 1
  // iteration and a limit of 3 counts 4, while a missing observer gives 0.
  const Case cases[] = {
      {"no observer", false, 10, false, 0, true, false, false},
      {"a limit of 0 runs nothing", true, 0, true, 1, true, false, false},
      {"the limit ends the run", true, 3, true, 4, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Ethane e;
    const auto before = positions(*e.molecule);
    EnergyMinimizer minimizer;
    // The start values are ones no run can report: an iteration count and an rms are not negative,
    // so a change proves that the minimiser wrote them.
    int iterations = -5;
    double energy = 0.0, rms = -7.0;
    EXPECT_EQ(minimizer.minimize(k.withObserver ? e.observer : EnergyObserverPtr(), false, -1.0,
                                 -1.0, &iterations, &energy, &rms, k.maxIterations),
              k.result);
    EXPECT_EQ(iterations, k.iterations);
    EXPECT_EQ(std::isnan(energy), k.energyNaN);
    EXPECT_EQ(rms != -7.0, k.rmsWritten);
    EXPECT_EQ(positions(*e.molecule) != before, k.moved);
  }
  // The form that makes its own observer refuses empty pointers and touches nothing.
  Ethane e;
  EnergyMinimizer minimizer;
  int iterations = -5;
  double energy = 2.0;
  // Unlike the form above, which writes 0 iterations and a NaN energy for a missing observer, this
  // one leaves the outputs as they were.
  EXPECT_FALSE(minimizer.minimize(e.molecule, nullptr, nullptr, false, 1e-8, 1e-6, &iterations,
                                  &energy, nullptr, 10));
  EXPECT_FALSE(minimizer.minimize(nullptr, e.ff, nullptr, false, 1e-8, 1e-6, &iterations, &energy,
                                  nullptr, 10));
  EXPECT_EQ(iterations, -5);
  EXPECT_EQ(energy, 2.0);
  const double start = e.energyNow();
  EXPECT_TRUE(minimizer.minimize(e.molecule, e.ff, nullptr, false, 1e-8, 1e-6, &iterations, &energy,
                                 nullptr, 10));
  EXPECT_LT(energy, start);
}

TEST(EnergyMinimizerTest, TorsionSpaceNeedsTheTorsionTrees) {
  Ethane e;
  EnergyMinimizer minimizer;
  // The second argument asks for a minimisation over torsions instead of atom coordinates.
  EXPECT_THROW(
      (void)minimizer.minimize(e.observer, true, 1e-8, 1e-6, nullptr, nullptr, nullptr, 10),
      NotInstalledError);
}

TEST(EnergyMinimizerTest, SimplexLeavesTheMoleculeAtItsBestVertex) {
  struct Case {
    const char* label;
    double stepLength;
    int maxEvaluations;
    bool energyNaN, moved;
  };
  // The step length spreads the start vertices around the current geometry. A step of 0 would put
  // them all on one point, and the call then succeeds with a NaN energy and no evaluations.
  const Case cases[] = {
      {"a zero step runs nothing", 0.0, 100, true, false},
      {"a zero limit takes the best start vertex", 0.05, 0, false, true},
      {"a run", 0.05, 400, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Ethane e;
    const auto before = positions(*e.molecule);
    const double start = e.energyNow();
    EnergyMinimizer minimizer;
    int evaluations = -1;
    double energy = 0.0;
    ASSERT_TRUE(minimizer.minimizeSimplex(e.observer, k.stepLength, 1e-8, &evaluations, &energy,
                                          k.maxEvaluations));
    EXPECT_EQ(std::isnan(energy), k.energyNaN);
    EXPECT_EQ(positions(*e.molecule) != before, k.moved);
    if (k.energyNaN) {
      EXPECT_EQ(evaluations, 0);
      continue;
    }
    // This holds for a limit of 0 too, where the gain comes from the start vertices alone; their
    // evaluations are not in the count.
    EXPECT_LT(energy, start);
    EXPECT_EQ(e.energyNow(), energy);
    if (k.maxEvaluations == 0) {
      EXPECT_EQ(evaluations, 0);
    }
    // Ethane's 8 atoms give 24 coordinates and so 25 vertices. A step begun just under the limit
    // may shrink the simplex and evaluate 24 vertices again, so a limit of 400 allows up to 425.
    EXPECT_LE(evaluations, k.maxEvaluations + 24 + 1);
  }
  Ethane e;
  EnergyMinimizer minimizer;
  double energy = 0.0;
  EXPECT_FALSE(minimizer.minimizeSimplex(nullptr, 0.1, 1e-8, nullptr, &energy, 10));
  EXPECT_TRUE(std::isnan(energy));
  // Two runs of half the limit: the second restarts around the first one's result.
  int first = 0, second = 0;
  double firstEnergy = 0.0, secondEnergy = 0.0;
  ASSERT_TRUE(minimizer.minimizeSimplex(e.observer, 0.05, 1e-8, &first, &firstEnergy, 100));
  ASSERT_TRUE(minimizer.minimizeSimplex(e.observer, 0.05, 1e-8, &second, &secondEnergy, 100));
  EXPECT_LE(secondEnergy, firstEnergy);
}

TEST(EnergyMinimizerTest, ANonFiniteEnergyEndsTheRunAtTheLastAcceptedPoint) {
  struct Case {
    const char* label;
    int failAt;
    double failure;
    bool simplex;
  };
  // The simplex cases rest on the 25 start vertices of ethane: evaluation 5 falls among them, and
  // evaluation 40 comes after them, in a step.
  const Case cases[] = {
      {"NaN in a line search", 12, kNaN, false},
      {"infinity in a line search", 30, kInfinity, false},
      {"NaN at the start", 1, kNaN, false},
      {"NaN in a simplex step", 40, kNaN, true},
      {"infinity among the start vertices", 5, kInfinity, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    auto ff = FailingForceField::create(k.failAt, k.failure);
    readEthaneParameters(ff);
    auto molecule = distortedEthane();
    auto observer = ff->createEnergyObserver(molecule);
    // The held geometry is scored by a healthy force field, because the failing one would go on
    // returning its failure value.
    Ethane reference;
    const double start = reference.energyNow();
    EnergyMinimizer minimizer;
    double energy = 0.0;
    ASSERT_TRUE(k.simplex ? minimizer.minimizeSimplex(observer, 0.05, 1e-12, nullptr, &energy, 500)
                          : minimizer.minimize(observer, false, -1.0, -1.0, nullptr, &energy,
                                               nullptr, 100));
    EXPECT_FALSE(std::isfinite(energy));
    // The kind of failure is passed on: NaN stays NaN and infinity stays infinity, although the
    // call itself returns true.
    EXPECT_EQ(std::isnan(energy), std::isnan(k.failure));
    // The atoms hold a finite geometry no worse than the start.
    const auto held = positions(*molecule);
    for (std::size_t i = 0; i < held.size(); ++i) {
      EXPECT_TRUE(std::isfinite(held[i].x) && std::isfinite(held[i].y) && std::isfinite(held[i].z));
      reference.molecule->getAtom(i)->setPosition(held[i]);
    }
    EXPECT_LE(reference.energyNow(), start);
    // When the first evaluation fails no point has been accepted, so the atoms must still be where
    // they started.
    if (k.failAt == 1) {
      EXPECT_EQ(held, positions(*distortedEthane()));
    }
  }
}

TEST(EnergyMinimizerTest, TncObjectiveGivesEnergyAndGradient) {
  Ethane e;
  EnergyMinimizer minimizer;
  // A limit of 0 moves no atoms but leaves the observer and the variables in the minimiser, which
  // the objective reaches through its state pointer.
  ASSERT_TRUE(minimizer.minimize(e.observer, false, -1.0, -1.0, nullptr, nullptr, nullptr, 0));
  std::vector<double> x = minimizer.variables(), g(x.size()), numeric(x.size());
  double f = 0.0;
  EXPECT_EQ(EnergyMinimizer::tncObjective(x.data(), &f, g.data(), &minimizer), 0);
  EXPECT_DOUBLE_EQ(f, e.energyNow());
  minimizer.numericalGradient(x.data(), numeric.data());
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(g[i], numeric[i], 1e-5);

  const double start = f;
  int nfeval = 0;
  // The four null pointers leave the variables without bounds and without scales or offsets of our
  // own, and 2000 caps the function evaluations.
  const int rc = tnc(static_cast<int>(x.size()), x.data(), &f, g.data(),
                     &EnergyMinimizer::tncObjective, &minimizer, nullptr, nullptr, nullptr, nullptr,
                     0, -1, 2000, -1.0, 0.0, 0.0, 0.0, -1.0, -1.0, -1.0, -1.0, &nfeval);
  EXPECT_GE(rc, 0) << tncReturnText(rc);
  EXPECT_LT(f, start);

  // Without a force field the energy is NaN. The objective answers with a nonzero code, which
  // tells tnc to stop.
  e.observer->setForceField(nullptr);
  EXPECT_EQ(EnergyMinimizer::tncObjective(x.data(), &f, g.data(), &minimizer), 1);
}

}  // namespace
}  // namespace conformer::forcefield
