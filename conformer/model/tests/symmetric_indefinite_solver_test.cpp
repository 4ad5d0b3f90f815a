/*
 * Checks the factorisation and solution of symmetric systems that need not be positive definite,
 * such as charge equations bordered by a row of ones with a zero corner. A matrix is factored in
 * place, which also fills the pivots, and both are then passed to the solver, which replaces the
 * right-hand side with the solution. Known solutions, random systems built from a chosen solution,
 * and systems that must be refused are covered. The tests also watch that pivoting by 2 x 2 blocks
 * really takes place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <tnt/tnt_array1d.h>
#include <tnt/tnt_array2d.h>

#include "conformer/model/symmetric_indefinite_solver.h"

using namespace conformer::model;

namespace {

using Rows = std::vector<std::vector<double>>;

// Only the lower triangle is copied; the upper one is NaN, so reading it would show.
TNT::Array2D<double> lowerOnly(const Rows& rows) {
  const int n = static_cast<int>(rows.size());
  TNT::Array2D<double> a(n, n, std::numeric_limits<double>::quiet_NaN());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) a[i][j] = rows[i][j];
  return a;
}

TNT::Array1D<double> vector(const std::vector<double>& values) {
  TNT::Array1D<double> v(static_cast<int>(values.size()));
  for (int i = 0; i < v.dim(); ++i) v[i] = values[i];
  return v;
}

// A negative pivot entry marks a 2 x 2 block.
bool usedTwoByTwo(const TNT::Array1D<int>& pivots) {
  for (int i = 0; i < pivots.dim(); ++i)
    if (pivots[i] < 0) return true;
  return false;
}

void expectSolves(const Rows& rows, const std::vector<double>& b, const std::vector<double>& x,
                  double tolerance, bool* twoByTwo = nullptr) {
  TNT::Array2D<double> a = lowerOnly(rows);
  TNT::Array1D<int> pivots;
  // A failed ASSERT leaves only this helper, so the caller's flag then keeps the value it had
  // before the call.
  ASSERT_TRUE(factorSymmetricIndefinite(a, pivots));
  TNT::Array1D<double> solution = vector(b);
  ASSERT_TRUE(solveSymmetricIndefinite(a, pivots, solution));
  double norm = 0.0, error = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    norm = std::max(norm, std::abs(x[i]));
    error = std::max(error, std::abs(solution[static_cast<int>(i)] - x[i]));
  }
  // The largest error is measured against the largest solution component, so the tolerance does
  // not depend on the scale of the system.
  EXPECT_LE(error, tolerance * norm);
  if (twoByTwo) *twoByTwo = usedTwoByTwo(pivots);
}

}  // namespace

TEST(SymmetricIndefiniteSolverTest, MatchesNumPyOnSmallSystems) {
  // The solutions are NumPy's numpy.linalg.solve of the full matrices.
  const double bohr = 0.529177210818 / 1.1;
  struct Case {
    const char* label;
    Rows a;
    std::vector<double> b, x;
    // Whether the factorisation is expected to need a 2 x 2 block. With a zero diagonal there is
    // no single pivot to start from, while the two-atom system has 2.63884 in its first place and
    // manages without.
    bool twoByTwo;
  };
  const Case cases[] = {
      {"zero diagonal, one 2 x 2 block", {{0, 1}, {1, 0}}, {2, 3}, {3.0, 2.0}, true},
      {"two-atom bordered system",
       {{2.63884, bohr, 1}, {bohr, 1.38076, 1}, {1, 1, 0}},
       {-0.20606, -0.49279, 0},
       {0.09378047004590924, -0.09378047004590931, -0.4084166668776787},
       false},
      {"zero diagonal 4 x 4",
       {{0, 2, 1, 3}, {2, 0, 4, 1}, {1, 4, 0, 2}, {3, 1, 2, 0}},
       {1, -2, 3, 0.5},
       {0.6363636363636364, 0.4090909090909092, -0.9090909090909091, 0.36363636363636365},
       true},
      {"small pivots with a border",
       {{1e-3, 5, 0, 2, 1}, {5, -2, 3, 0, 1}, {0, 3, 1e-4, 7, 1}, {2, 0, 7, 4, 1}, {1, 1, 1, 1, 0}},
       {1, 2, 3, 4, -1},
       {-0.6818494952637776, -0.6135267665767782, 0.1409261568934578, 0.15445010494709813,
        3.7594154724849584},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bool twoByTwo = false;
    expectSolves(c.a, c.b, c.x, 1e-12, &twoByTwo);
    EXPECT_EQ(twoByTwo, c.twoByTwo);
  }
}

TEST(SymmetricIndefiniteSolverTest, SolvesRandomIndefiniteAndBorderedSystems) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  // Counted apart: plain systems at index 0, bordered ones at index 1, with 20 trials of each.
  int withTwoByTwo[2] = {0, 0};
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    // Sizes run from 3 to 19.
    const int n = 3 + trial % 17;
    const bool bordered = trial % 2 == 1;
    Rows a(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) {
        // Small diagonals against large off-diagonals force the 2 x 2 blocks. The bordered
        // ones look like a charge-equalisation system of soft atoms: small positive
        // hardnesses, positive couplings, a row of ones and a zero corner.
        double v = i == j ? 1e-3 * uniform(random) : uniform(random);
        if (bordered) v = std::abs(v);
        // The last row holds ones with 0 in the corner; the assignment below mirrors it into the
        // last column.
        if (bordered && i == n - 1) v = j == n - 1 ? 0.0 : 1.0;
        a[i][j] = a[j][i] = v;
      }
    // The solution is drawn first and the right-hand side computed from it with the full matrix,
    // so no second solver is needed for comparison.
    std::vector<double> x(n), b(n, 0.0);
    for (double& v : x) v = uniform(random);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i] += a[i][j] * x[j];
    bool twoByTwo = false;
    expectSolves(a, b, x, 1e-10, &twoByTwo);
    withTwoByTwo[bordered ? 1 : 0] += twoByTwo ? 1 : 0;
  }
  // Most of each kind went through a 2 x 2 block, so those paths were checked.
  EXPECT_GT(withTwoByTwo[0], 15);
  // More than 15 means at least 16 of the 20 trials.
  EXPECT_GT(withTwoByTwo[1], 15);
}

TEST(SymmetricIndefiniteSolverTest, ReportsSingularAndNonFiniteSystems) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* label;
    Rows a;
  };
  // In the second case, eliminating the first row leaves 1 - 1 * 1 / 1 = 0 as the next pivot. The
  // infinite and NaN entries stand off the diagonal, so a check of the diagonal alone would not
  // find them.
  const Case cases[] = {
      {"zero matrix", {{0, 0}, {0, 0}}},
      {"second pivot exactly zero", {{1, 1}, {1, 1}}},
      {"coincident atoms", {{2, inf, 1}, {inf, 2, 1}, {1, 1, 0}}},
      {"NaN coupling", {{2, std::nan(""), 1}, {std::nan(""), 2, 1}, {1, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TNT::Array2D<double> a = lowerOnly(c.a);
    TNT::Array1D<int> pivots;
    // The factorisation itself must report the failure; the solver is not called after it.
    EXPECT_FALSE(factorSymmetricIndefinite(a, pivots));
  }
}
