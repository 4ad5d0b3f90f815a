/*
 * Runs quasiNewton from fixed start points on objectives with known answers and checks where it
 * ends and what it reports. An objective reaches the minimiser through one call that fills the
 * gradient and returns the energy, while the point is moved in place in the caller's vector. The
 * first test covers convergence, the second the iteration limit and a function that turns NaN
 * partway down its slope.
 */
#include "conformer/forcefield/quasi_newton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "conformer/forcefield/tests/minimizer_objectives.h"

namespace molecule {
namespace {

// The value and gradient of an objective of the tests in one call, counted.
template <class T>
struct Both {
  // Held by reference, so the wrapped objective must outlive this adapter.
  T& objective;
  int calls = 0;
  double valueAndGradient(const double* x, double* g) {
    ++calls;
    objective.gradient(x, g);
    return objective.value(x);
  }
};

TEST(QuasiNewtonTest, ReachesTheMinimaOfAQuadraticAndOfRosenbrocksValley) {
  testing::Quadratic q{{1.0, -2.0, 0.5}, {1.0, 3.0, 10.0}, 0, 0, {}};
  std::vector<double> x = {4.0, 4.0, -3.0};
  Both<testing::Quadratic> quadratic{q};
  QuasiNewtonSettings settings;
  const QuasiNewtonResult first = quasiNewton(x.data(), x.size(), quadratic, settings);
  EXPECT_TRUE(first.converged);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(x[j], q.centre[j], 1e-3);
  EXPECT_LT(first.energy, 1e-5);
  EXPECT_LT(first.iterations, 60);

  testing::Rosenbrock r;
  Both<testing::Rosenbrock> valley{r};
  std::vector<double> y = {-1.2, 1.0};
  settings.energyTolerance = 1e-12;
  const QuasiNewtonResult second = quasiNewton(y.data(), y.size(), valley, settings);
  EXPECT_TRUE(second.converged);
  EXPECT_NEAR(y[0], 1.0, 1e-3);
  EXPECT_NEAR(y[1], 1.0, 2e-3);
  // The result describes the point it leaves: the value there and its gradient's RMS.
  std::vector<double> g(2);
  r.gradient(y.data(), g.data());
  EXPECT_DOUBLE_EQ(second.energy, r.value(y.data()));
  EXPECT_DOUBLE_EQ(second.gradientRMS, std::sqrt((g[0] * g[0] + g[1] * g[1]) / 2.0));
}

TEST(QuasiNewtonTest, StopsAtTheLimitAndNeverStepsOntoANonFiniteValue) {
  testing::Rosenbrock r;
  Both<testing::Rosenbrock> valley{r};
  std::vector<double> x = {-1.2, 1.0};
  QuasiNewtonSettings settings;
  settings.maxIterations = 3;
  // A small energy change cannot pass a negative tolerance, so the limit of three ends the run.
  // The same settings object carries it into the two runs below.
  settings.energyTolerance = -1.0;
  const QuasiNewtonResult limited = quasiNewton(x.data(), x.size(), valley, settings);
  EXPECT_FALSE(limited.converged);
  EXPECT_EQ(limited.iterations, 3);
  settings.maxIterations = 0;
  std::vector<double> start = {-1.2, 1.0};
  const QuasiNewtonResult none = quasiNewton(start.data(), start.size(), valley, settings);
  EXPECT_EQ(none.iterations, 0);
  EXPECT_EQ(start, (std::vector<double>{-1.2, 1.0}));

  // A wall of NaN beyond x = 0.5 on a slope that runs down towards it.
  struct Wall {
    // The gradient stays -1 even behind the wall, so only the returned value tells the minimiser
    // that a trial step went too far.
    double valueAndGradient(const double* x, double* g) {
      g[0] = -1.0;
      return x[0] > 0.5 ? std::numeric_limits<double>::quiet_NaN() : -x[0];
    }
  } wall;
  std::vector<double> w = {0.0};
  settings.maxIterations = 50;
  const QuasiNewtonResult stopped = quasiNewton(w.data(), w.size(), wall, settings);
  EXPECT_LE(w[0], 0.5);
  EXPECT_TRUE(std::isfinite(stopped.energy));
  // The energy must belong to the accepted point: stopping at w = 0.4 has to report -0.4, not the
  // value of a rejected trial.
  EXPECT_EQ(stopped.energy, -w[0]);
}

}  // namespace
}  // namespace molecule
