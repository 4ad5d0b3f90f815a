/*
 * Runs conjugateGradient() on functions with known minima and checks where it ends, which outputs
 * it writes and how it builds its second search direction. The start point is overwritten with the
 * result, and the objective is passed twice. A tolerance of -1.0 turns its test off, since neither
 * an energy change in magnitude nor a gradient norm can fall below zero, which lets a case single
 * out one way of stopping.
 */
#include "conformer/forcefield/conjugate_gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "conformer/forcefield/tests/minimizer_objectives.h"

namespace conformer::forcefield {
namespace {

using testing::Quadratic;
using testing::Rosenbrock;

// This is 2^-26, the square root of the double machine epsilon 2^-52.
constexpr double kEps = 1.4901161193847656e-8;

TEST(ConjugateGradientTest, ReachesTheMinimumOfAConvexQuadratic) {
  Quadratic q{{1.0, -2.0, 0.5}, {1.0, 3.0, 10.0}, 0, 0, {}};
  std::vector<double> x = {4.0, 4.0, -3.0};
  int iterations = 0;
  double fret = -1.0, rms = -1.0;
  conjugateGradient(x.data(), 3, &iterations, 1e-12, 1e-7, &fret, &rms, &q, &q, 200, kEps);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(x[j], q.centre[j], 1e-4);
  EXPECT_LT(fret, 1e-8);
  EXPECT_GE(iterations, 1);
  EXPECT_LE(iterations, 200);
}

TEST(ConjugateGradientTest, ConvergesOnRosenbrock) {
  Rosenbrock r;
  std::vector<double> x = {-1.2, 1.0};
  int iterations = 0;
  double fret = 0.0;
  conjugateGradient(x.data(), 2, &iterations, -1.0, 1e-6, &fret, nullptr, &r, &r, 2000, kEps);
  EXPECT_NEAR(x[0], 1.0, 1e-3);
  EXPECT_NEAR(x[1], 1.0, 2e-3);
  EXPECT_LT(fret, 1e-6);
}

TEST(ConjugateGradientTest, CountersFollowTheTestThatEndedTheRun) {
  struct Case {
    const char* label;
    double ftol, gradientTolerance;
    int maxIterations;
    int iterations;
    bool fretWritten, rmsWritten;
  };
  // The counter ends one past the limit when the loop runs out, so 0 gives 1 and 3 gives 4; a
  // tolerance met in the first iteration also gives 1.
  const Case cases[] = {
      {"no iteration runs", 1e-8, 1e-8, 0, 1, false, false},
      {"the limit ends the loop", -1.0, -1.0, 3, 4, true, true},
      // The energy-change test comes before the new gradient.
      {"energy change met in the first iteration", 10.0, -1.0, 50, 1, true, false},
      {"gradient met in the first iteration", -1.0, 1e3, 50, 1, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Rosenbrock r;
    std::vector<double> x = {-1.2, 1.0};
    // Start values the run would not produce, so a changed value shows that the output was
    // written.
    int iterations = -7;
    double fret = -123.0, rms = -456.0;
    conjugateGradient(x.data(), 2, &iterations, k.ftol, k.gradientTolerance, &fret, &rms, &r, &r,
                      k.maxIterations, kEps);
    EXPECT_EQ(iterations, k.iterations);
    EXPECT_EQ(fret != -123.0, k.fretWritten);
    EXPECT_EQ(rms != -456.0, k.rmsWritten);
    if (!k.fretWritten) {
      EXPECT_EQ(x, (std::vector<double>{-1.2, 1.0}));
    }
  }
}

TEST(ConjugateGradientTest, TheSecondDirectionUsesTheNewGradientsNormInGamma) {
  Quadratic q{{0.0, 0.0, 0.0}, {1.0, 5.0, 25.0}, 0, 0, {}};
  std::vector<double> x = {1.0, 1.0, 1.0};
  // With both tolerances off, exactly two iterations run; the null pointers drop outputs this test
  // has no use for.
  conjugateGradient(x.data(), 3, nullptr, -1.0, -1.0, nullptr, nullptr, &q, &q, 2, kEps);
  // Gradients were taken at x0, x1 (after the first search) and x2 (after the second).
  ASSERT_GE(q.gradientPoints.size(), 3u);
  // g1 is the gradient at x0 and g2 the one at x1, one behind the names of the points.
  std::vector<double> g1(3), g2(3);
  q.gradient(q.gradientPoints[0].data(), g1.data());
  q.gradient(q.gradientPoints[1].data(), g2.data());
  double num = 0.0, g1g1 = 0.0, g2g2 = 0.0;
  for (int j = 0; j < 3; ++j) {
    num += g2[j] * (g2[j] - g1[j]);
    g1g1 += g1[j] * g1[j];
    g2g2 += g2[j] * g2[j];
  }
  auto cosineWithStep = [&](double gamma) {
    double dot = 0.0, dd = 0.0, ss = 0.0;
    for (int j = 0; j < 3; ++j) {
      // The first direction was -g1, so this is -g2 plus gamma times the previous direction.
      const double d = -g2[j] - gamma * g1[j];
      const double s = q.gradientPoints[2][j] - q.gradientPoints[1][j];
      dot += d * s;
      dd += d * d;
      ss += s * s;
    }
    return dot / std::sqrt(dd * ss);
  };
  // The step x2 - x1 must lie along the second direction. Its length and sign depend on the line
  // search, so only the absolute cosine is compared with 1.
  EXPECT_NEAR(std::fabs(cosineWithStep(num / g2g2)), 1.0, 1e-9);
  // The textbook denominator would point elsewhere, so the check above can tell them apart.
  EXPECT_LT(std::fabs(cosineWithStep(num / g1g1)), 0.999);
}

}  // namespace
}  // namespace conformer::forcefield
