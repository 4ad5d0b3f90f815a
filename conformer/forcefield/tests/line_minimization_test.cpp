/*
 * Tests the bracketing and line search routines on functions whose minima are known.
 * bracketMinimum widens a start interval into three points around a minimum, and brentMinimize or
 * lineMinimizeWithGradient then narrows them, so the tests mostly call them in that order.
 * Recording objectives keep the points asked for, which lets the tests check the number of
 * evaluations as well as the result. The later tests run the same search through the minimiser
 * objects, along a direction in the plane.
 */
#include "conformer/forcefield/line_minimization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "conformer/forcefield/line_minimizer.h"
#include "conformer/forcefield/tests/minimizer_objectives.h"

namespace conformer::forcefield {
namespace {

// A one-dimensional line that records where it was evaluated.
struct RecordingLine {
  // Calls to value() are recorded, calls to derivative() are not. Tests that need no slope leave
  // df empty, and calling it would then throw std::bad_function_call.
  std::function<double(double)> f;
  std::function<double(double)> df;
  std::vector<double> points;
  double value(double t) {
    points.push_back(t);
    return f(t);
  }
  double derivative(double t) { return df(t); }
};

double shiftedSquare(double t) {
  return (t - 3.0) * (t - 3.0);
}

TEST(LineMinimizationTest, BracketsAndFindsTheMinimumOfAParabola) {
  RecordingLine line{shiftedSquare, [](double t) { return 2.0 * (t - 3.0); }, {}};
  double a = 0.0, b = 1.0, c = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
  bracketMinimum(a, b, c, fa, fb, fc, line);
  // The first step goes to 1 + 1.618034 = 2.618034. A parabola through 0, 1 and that point has its
  // minimum at exactly 3, and one more golden step gives 3 + 1.618034 * 0.381966 = 3.618034.
  EXPECT_NEAR(a, 2.618034, 1e-9);
  EXPECT_NEAR(b, 3.0, 1e-9);
  EXPECT_NEAR(c, 3.618034, 1e-6);
  EXPECT_DOUBLE_EQ(fb, shiftedSquare(b));
  EXPECT_DOUBLE_EQ(fa, shiftedSquare(a));
  EXPECT_DOUBLE_EQ(fc, shiftedSquare(c));

  double xmin = 0.0;
  double fmin = brentMinimize(a, b, c, line, 2.0e-4, xmin, 100);
  EXPECT_NEAR(xmin, 3.0, 1e-3);
  // The same accuracy as the line above: 1e-3 away from 3 the function is 1e-6.
  EXPECT_LT(fmin, 1e-6);
  EXPECT_DOUBLE_EQ(fmin, shiftedSquare(xmin));

  double a2 = 0.0, b2 = 1.0, c2 = 0.0;
  bracketMinimum(a2, b2, c2, fa, fb, fc, line);
  // The line is passed twice, once for its values and once for its derivative.
  fmin = lineMinimizeWithGradient(a2, b2, c2, line, line, 2.0e-4, xmin, 100);
  EXPECT_NEAR(xmin, 3.0, 1e-3);
  EXPECT_LT(fmin, 1e-6);
}

TEST(LineMinimizationTest, BracketsEachShapeOfFunction) {
  struct Case {
    const char* label;
    std::function<double(double)> f;
    double minimum;  // NaN: any point is a minimum
  };
  const Case cases[] = {
      {"rising from 0 searches backwards", [](double t) { return (t + 3.0) * (t + 3.0); }, -3.0},
      {"far minimum needs extrapolation", [](double t) { return (t - 250.0) * (t - 250.0); },
       250.0},
      {"quartic", [](double t) { return std::pow(t - 0.4, 4) + 1.0; }, 0.4},
      {"constant", [](double) { return 5.0; }, NAN},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    RecordingLine line{k.f, {}, {}};
    double a = 0.0, b = 1.0, c = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
    bracketMinimum(a, b, c, fa, fb, fc, line);
    EXPECT_LE(fb, fa);
    EXPECT_LE(fb, fc);
    // The bracket may run either way. For (t + 3)^2 the value rises from 9 at 0 to 16 at 1, so the
    // search turns round and c ends up below a.
    EXPECT_TRUE((a < b && b < c) || (c < b && b < a));
    if (std::isnan(k.minimum)) {
      // On a flat function the two start points and one step already satisfy fb <= fc, so no
      // fourth evaluation is needed.
      EXPECT_EQ(line.points.size(), 3u);
    } else {
      EXPECT_GE(k.minimum, std::fmin(a, c));
      EXPECT_LE(k.minimum, std::fmax(a, c));
    }
    double xmin = 0.0;
    const double fmin = brentMinimize(a, b, c, line, 2.0e-4, xmin, 100);
    EXPECT_DOUBLE_EQ(fmin, k.f(xmin));
    if (!std::isnan(k.minimum)) {
      // The tolerance grows with the minimum's distance from 0: 0.028 at 0.4 and 5.02 at 250. The
      // quartic is so flat that being 0.028 off raises it by only about 6e-7.
      EXPECT_NEAR(xmin, k.minimum, 2e-2 * (1.0 + std::fabs(k.minimum)));
    }
  }
}

TEST(LineMinimizationTest, ZeroIterationsReturnTheMiddlePointAfterOneEvaluation) {
  RecordingLine line{shiftedSquare, [](double t) { return 2.0 * (t - 3.0); }, {}};
  // The minimum at 3 lies outside these points, which does not matter without iterations: the
  // answer is b = 1 with (1 - 3)^2 = 4. Starting xmin at -1 shows that it is written.
  double a = 0.0, b = 1.0, c = 2.618034, xmin = -1.0;
  EXPECT_DOUBLE_EQ(brentMinimize(a, b, c, line, 2.0e-4, xmin, 0), 4.0);
  EXPECT_EQ(xmin, 1.0);
  EXPECT_EQ(line.points.size(), 1u);
  xmin = -1.0;
  EXPECT_DOUBLE_EQ(lineMinimizeWithGradient(a, b, c, line, line, 2.0e-4, xmin, 0), 4.0);
  EXPECT_EQ(xmin, 1.0);
}

TEST(LineMinimizationTest, AnExhaustedLimitReturnsTheBestPointSoFar) {
  RecordingLine line{shiftedSquare, {}, {}};
  double a = 0.0, b = 1.0, c = 0.0, fa = 0.0, fb = 0.0, fc = 0.0, xmin = 0.0;
  bracketMinimum(a, b, c, fa, fb, fc, line);
  const std::size_t before = line.points.size();
  const double fmin = brentMinimize(a, b, c, line, 0.0, xmin, 2);
  // One evaluation of the middle point and one for each of the two iterations. The tolerance of 0
  // is there so that the limit ends the run, not convergence.
  EXPECT_EQ(line.points.size(), before + 3);
  for (std::size_t i = before; i < line.points.size(); ++i)
    EXPECT_LE(fmin, shiftedSquare(line.points[i]));
}

TEST(LineMinimizationTest, LineObjectsMoveAlongTheDirectionAndLeaveTheLastTrial) {
  testing::Quadratic q{{1.0, -2.0}, {1.0, 4.0}, 0, 0, {}};
  LineMinimizer<testing::Quadratic> minimizer(2);
  double point[2] = {3.0, 0.0};
  double direction[2] = {-1.0, -1.0};
  const double f = minimizer.minimize(point, direction, &q);
  // Along (3 - t, -t) the minimum of (2 - t)^2 + 4 (2 - t)^2 is at t = 2.
  EXPECT_NEAR(point[0], 1.0, 1e-3);
  EXPECT_NEAR(point[1], -2.0, 1e-3);
  // The direction comes back scaled to the step taken: -1 times t = 2.
  EXPECT_NEAR(direction[0], -2.0, 1e-3);
  // Along this line f is 5 (2 - t)^2, so t must be within about 4.5e-4 of 2, tighter than the
  // position checks.
  EXPECT_LT(f, 1e-6);
  // The line object's own point is the last trial, not the accepted one, so callers must take the
  // result from the point they passed in.
  EXPECT_NE(minimizer.line.point[0], point[0]);

  testing::Quadratic q2 = q;
  LineMinimizerWithGradient<testing::Quadratic, testing::Quadratic> withGradient(2);
  double point2[2] = {3.0, 0.0};
  double direction2[2] = {-1.0, -1.0};
  double f2 = -1.0;
  withGradient.minimize(point2, direction2, &f2, &q2, &q2, 2.0e-4);
  EXPECT_NEAR(point2[0], 1.0, 1e-3);
  EXPECT_NEAR(point2[1], -2.0, 1e-3);
  EXPECT_LT(f2, 1e-6);
  EXPECT_GT(q2.gradients, 0);
}

// Rosenbrock's valley that records every point it is asked for.
struct RecordingValley {
  std::vector<std::vector<double>> points;
  double value(const double* x) {
    // Copies both coordinates, so a caller that reuses its buffer for the next trial does not
    // change the record.
    points.emplace_back(x, x + 2);
    const double a = 1.0 - x[0], b = x[1] - x[0] * x[0];
    return a * a + 100.0 * b * b;
  }
};

TEST(LineMinimizationTest, ASearchAsksForNoPointTwiceAndEndsWhereTheFullSearchEnds) {
  struct Case {
    const char* label;
    double point[2];
    double direction[2];
  };
  // In the second case the slope at the start is (-51, 50) . (-0.05, 0.1) = 7.55, uphill, so the
  // search has to go to negative t.
  const Case cases[] = {
      {"downhill into the valley", {-1.2, 1.0}, {0.3, -0.2}},
      {"the minimum behind the start", {0.5, 0.5}, {-0.05, 0.1}},
      {"a far minimum", {2.0, 4.0}, {-0.01, -0.02}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // The routines' plain forms, which evaluate the start and the bracket's middle again.
    RecordingValley full;
    LineFunction<RecordingValley> line(2);
    line.origin.assign(k.point, k.point + 2);
    line.direction.assign(k.direction, k.direction + 2);
    line.objective = &full;
    double a = 0.0, b = 1.0, c = 0.0, fa = 0.0, fb = 0.0, fc = 0.0, xmin = 0.0;
    bracketMinimum(a, b, c, fa, fb, fc, line);
    const double expected = brentMinimize(a, b, c, line, 2.0e-4, xmin, 100);

    RecordingValley valley;
    const double start = valley.value(k.point);
    // The start value is handed to minimize, so its evaluation here must not count as one of the
    // search's own.
    valley.points.clear();
    // minimize changes both arrays in place, and the checks below still need the case's original
    // values.
    double point[2] = {k.point[0], k.point[1]};
    double direction[2] = {k.direction[0], k.direction[1]};
    LineMinimizer<RecordingValley> minimizer(2);
    const double found = minimizer.minimize(point, direction, &valley, start);
    // Bit for bit: the conformers written depend on these paths.
    EXPECT_EQ(found, expected);
    EXPECT_EQ(minimizer.xmin, xmin);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(point[j], k.point[j] + xmin * k.direction[j]);
    // The two saved evaluations are the start, whose value is passed in, and the bracket's middle,
    // which the plain brentMinimize evaluates again.
    EXPECT_EQ(valley.points.size() + 2, full.points.size());
    for (std::size_t i = 0; i < valley.points.size(); ++i)
      for (std::size_t j = 0; j < i; ++j) EXPECT_NE(valley.points[i], valley.points[j]);
  }
}

}  // namespace
}  // namespace conformer::forcefield
