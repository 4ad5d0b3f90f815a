/*
 * Checks the construction of a regular start simplex and the downhill simplex search that runs on
 * it. The caller supplies the n + 1 vertices together with the objective's value at each; minimize
 * changes both in place, leaves the best vertex at index 0 and reports how many evaluations it
 * made itself. The objectives count their calls, which lets the tests verify that number.
 */
#include "conformer/forcefield/simplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "conformer/forcefield/tests/minimizer_objectives.h"

namespace conformer::forcefield {
namespace {

using testing::Quadratic;
using testing::Rosenbrock;

// These calls count on the objective too, so tests that compare counts reset its counter
// afterwards.
template <class Objective>
std::vector<double> startValues(Objective& objective, const Simplex::Vertices& p) {
  std::vector<double> y;
  for (const auto& vertex : p) y.push_back(objective.value(vertex.data()));
  return y;
}

TEST(SimplexTest, RegularSimplexHasEqualEdges) {
  for (double step : {0.5, 2.0}) {
    for (std::size_t n : {1u, 2u, 5u}) {
      SCOPED_TRACE(n);
      const std::vector<double> x(n, 1.5);
      const Simplex::Vertices p = Simplex::regularSimplex(x, step);
      ASSERT_EQ(p.size(), n + 1);
      EXPECT_EQ(p[0], x);
      for (std::size_t i = 0; i <= n; ++i)
        for (std::size_t k = i + 1; k <= n; ++k) {
          double d2 = 0.0;
          for (std::size_t j = 0; j < n; ++j) d2 += (p[i][j] - p[k][j]) * (p[i][j] - p[k][j]);
          EXPECT_NEAR(std::sqrt(d2), step, 1e-12);
        }
    }
  }
}

TEST(SimplexTest, ConvergesOnRosenbrockWithTheBestVertexFirst) {
  Rosenbrock r;
  Simplex::Vertices p = Simplex::regularSimplex({-1.2, 1.0}, 0.5);
  std::vector<double> y = startValues(r, p);
  r.values = 0;
  // Starting from -1 shows that minimize sets the count and does not add to it. The count is
  // compared before y[0] is checked, since r.value raises the counter again.
  int evaluations = -1;
  Simplex::minimize(2, p, y, evaluations, r, 5000, 1e-12, nullptr);
  EXPECT_NEAR(p[0][0], 1.0, 1e-3);
  EXPECT_NEAR(p[0][1], 1.0, 2e-3);
  EXPECT_EQ(evaluations, r.values);
  EXPECT_DOUBLE_EQ(y[0], r.value(p[0].data()));
  for (double v : y) EXPECT_LE(y[0], v);
}

TEST(SimplexTest, StopsAsTheLimitsSay) {
  struct Case {
    const char* label;
    int n;
    int maxEvaluations;
    double tolerance;
    std::vector<double> y;  // start values; empty: from the quadratic
    int evaluations;        // -99: left as the caller set it
    std::size_t bestStart;  // the start vertex that must end at index 0
  };
  // The start values are made up, not computed by q, so a single call of the objective would show
  // in q.values. With 5, 1, 3 vertex 1 must move to the front; on a tie the last vertex counts as
  // the best.
  const Case cases[] = {
      {"n = 0 touches nothing", 0, 100, 1e-6, {3.0}, -99, 0},
      {"a zero limit ranks the start vertices only", 2, 0, 1e-6, {5.0, 1.0, 3.0}, 0, 1},
      {"equal values stop at once on the last vertex", 2, 100, 1e-6, {2.0, 2.0, 2.0}, 0, 2},
      {"zero values divide by the tiny floor", 2, 100, 1e-6, {0.0, 0.0, 0.0}, 0, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    Quadratic q{std::vector<double>(k.n, 0.0), std::vector<double>(k.n, 1.0), 0, 0, {}};
    Simplex::Vertices p = Simplex::regularSimplex(std::vector<double>(k.n, 1.0), 1.0);
    const Simplex::Vertices start = p;
    std::vector<double> y = k.y;
    int evaluations = -99;
    Simplex::minimize(k.n, p, y, evaluations, q, k.maxEvaluations, k.tolerance, nullptr);
    EXPECT_EQ(evaluations, k.evaluations);
    EXPECT_EQ(q.values, 0);
    EXPECT_EQ(p[0], start[k.bestStart]);
    EXPECT_EQ(y[0], k.y[k.bestStart]);
  }
}

TEST(SimplexTest, AZeroToleranceRunsToTheEvaluationLimit) {
  Quadratic q{{0.0, 0.0, 0.0}, {1.0, 2.0, 3.0}, 0, 0, {}};
  Simplex::Vertices p = Simplex::regularSimplex({1.0, 1.0, 1.0}, 1.0);
  std::vector<double> y = startValues(q, p);
  q.values = 0;
  int evaluations = 0;
  Simplex::minimize(3, p, y, evaluations, q, 60, 0.0, nullptr);
  EXPECT_GE(evaluations, 60);
  // The limit is tested between steps. A step begun at 59 can reflect, contract and then shrink
  // three vertices, 5 evaluations in all, and so end at 64.
  EXPECT_LE(evaluations, 60 + 3 + 1);
  EXPECT_EQ(evaluations, q.values);
}

TEST(SimplexTest, WritesOneProgressLinePerStep) {
  Quadratic q{{0.0}, {1.0}, 0, 0, {}};
  Simplex::Vertices p = {{1.0}, {2.0}};
  std::vector<double> y = startValues(q, p);
  int evaluations = 0;
  std::ostringstream out;
  Simplex::minimize(1, p, y, evaluations, q, 0, 1e-6, &out);
  // The values 1 and 4 give rtol = 2 * |4 - 1| / (4 + 1) = 1.2. The line is written even though
  // the zero limit stops the run before a step.
  EXPECT_EQ(out.str(), "Simplex: Evaluations 0, minimum = 1, rtol = 1.2\n");
}

}  // namespace
}  // namespace conformer::forcefield
