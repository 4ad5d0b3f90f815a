/*
 * Checks the symmetric eigen solvers and the Gram-Schmidt step on small column-stored matrices
 * whose answers are known or can be verified by multiplying back. hoqrvd overwrites its matrix
 * with the eigenvectors, one to a column, and returns the eigenvalues in w and a status in ill, so
 * a test that needs the input again keeps a copy. Where ill starts at 1, a 0 afterwards must have
 * come from the solver.
 */
#include "tools/orbital/eigen_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace orbital {
namespace {

// A reproducible symmetric matrix with entries in -1..1.
std::vector<double> randomSymmetric(int n, int ld, std::uint32_t seed) {
  std::vector<double> a(static_cast<std::size_t>(ld) * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double v = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
      a[i + static_cast<std::size_t>(ld) * j] = a[j + static_cast<std::size_t>(ld) * i] = v;
    }
  return a;
}

TEST(EigenSolverTest, SolvesAndSortsFromTheLargestDown) {
  for (int n : {2, 3, 7, 50}) {
    SCOPED_TRACE(n);
    // Three spare rows per column make a mix-up of the leading dimension and the order show up.
    const int ld = n + 3;
    const std::vector<double> original =
        randomSymmetric(n, ld, 17u + static_cast<std::uint32_t>(n));
    std::vector<double> a = original, w(n), work(n);
    int ill = 1;
    hoqrvd(a.data(), ld, n, w.data(), work.data(), 1e-16, ill);
    ASSERT_EQ(ill, 0);
    for (int j = 0; j + 1 < n; ++j) EXPECT_GE(w[j], w[j + 1]);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        // Row i of A v must equal w v, with A taken from the copy because a now holds the vectors.
        double av = 0.0;
        for (int k = 0; k < n; ++k) av += original[i + ld * k] * a[k + ld * j];
        EXPECT_NEAR(av, w[j] * a[i + ld * j], 1e-12);
      }
      for (int k = 0; k < n; ++k) {
        double dot = 0.0;
        for (int i = 0; i < n; ++i) dot += a[i + ld * j] * a[i + ld * k];
        EXPECT_NEAR(dot, j == k ? 1.0 : 0.0, 1e-12);
      }
    }
  }
}

TEST(EigenSolverTest, HandlesSmallAndDegenerateCases) {
  // diag(1, 3, 2) sorts to 3, 2, 1, so the vectors are the unit vectors 2, 3 and 1, exact and with
  // positive sign.
  std::vector<double> diagonal = {1, 0, 0, 0, 3, 0, 0, 0, 2}, w(3), work(3);
  int ill = 1;
  hoqrvd(diagonal.data(), 3, 3, w.data(), work.data(), 1e-16, ill);
  EXPECT_EQ(ill, 0);
  EXPECT_EQ(w, (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(diagonal, (std::vector<double>{0, 1, 0, 0, 0, 1, 1, 0, 0}));

  std::vector<double> one = {-4.5}, w1(1), work1 = {7.0};
  ill = 1;
  hoqrvd(one.data(), 1, 1, w1.data(), work1.data(), 1e-16, ill);
  EXPECT_EQ(ill, 0);
  EXPECT_EQ(w1[0], -4.5);
  EXPECT_EQ(one[0], 1.0);
  EXPECT_EQ(work1[0], 7.0);

  struct Bad {
    int ld, n;
    double eps;
  } bad[] = {{1, 2, 1e-16}, {2, 0, 1e-16}, {2, 2, 0.0}};
  // A leading dimension below the order, an order of 0 and a zero eps must each be refused with
  // matrix and eigenvalues untouched.
  for (const Bad& b : bad) {
    std::vector<double> a = {1, 2, 2, 1}, wb = {9, 9};
    ill = 1;
    hoqrvd(a.data(), b.ld, b.n, wb.data(), work.data(), b.eps, ill);
    EXPECT_EQ(ill, kIllArguments);
    EXPECT_EQ(a, (std::vector<double>{1, 2, 2, 1}));
    EXPECT_EQ(wb, (std::vector<double>{9, 9}));
  }

  std::vector<double> zero(9, 0.0);
  ill = 1;
  hoqrvd(zero.data(), 3, 3, w.data(), work.data(), 1e-16, ill);
  EXPECT_EQ(ill, 0);
  EXPECT_EQ(zero, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

  // hoqrud sorts by magnitude, so -5 comes first; hoqrvd's order would be 3, 1, -5.
  std::vector<double> signs = {-5, 0, 0, 0, 1, 0, 0, 0, 3};
  ill = 0;
  hoqrud(signs.data(), 3, 3, w.data(), work.data(), 1e-16, ill);
  EXPECT_EQ(w, (std::vector<double>{-5, 3, 1}));

  std::vector<double> notFinite = {1, NAN, NAN, 1};
  ill = 1;
  hoqrvd(notFinite.data(), 2, 2, w.data(), work.data(), 1e-16, ill);
  EXPECT_NE(ill, 0);
}

TEST(SchmidTest, OrthonormalisesTrailingColumns) {
  // Columns: kept (2, 0, 0); then (1, 1, 0) and (1, 0, 1).
  std::vector<double> u = {2, 0, 0, 1, 1, 0, 1, 0, 1};
  std::vector<double> w(3, 5.0);
  // The one kept column is neither scaled nor projected out: w[1] is the full length of (1, 1, 0).
  // Taking that direction out of (1, 0, 1) leaves (0.5, -0.5, 1), of length sqrt(1.5).
  schmid(u.data(), 3, 3, 1, w.data());
  EXPECT_EQ(u[0], 2.0);
  EXPECT_EQ(w[0], 0.0);
  EXPECT_NEAR(w[1], std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(w[2], std::sqrt(1.5), 1e-15);
  double dot = 0;
  for (int i = 0; i < 3; ++i) dot += u[3 + i] * u[6 + i];
  EXPECT_NEAR(dot, 0.0, 1e-15);

  // The second column is twice the first, so nothing remains of it; its length is reported as 0
  // and must not be divided by.
  std::vector<double> dependent = {1, 1, 0, 2, 2, 0, 0, 0, 1};
  schmid(dependent.data(), 3, 3, 0, w.data());
  EXPECT_EQ(w[1], 0.0);
  for (int i = 3; i < 6; ++i) EXPECT_TRUE(std::isfinite(dependent[i]));
  EXPECT_NEAR(w[2], 1.0, 1e-15);

  std::vector<double> same = {1, 2, 3, 4};
  schmid(same.data(), 2, 2, 2, w.data());
  EXPECT_EQ(same, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(w[0], 0.0);
  EXPECT_EQ(w[1], 0.0);
}

}  // namespace
}  // namespace orbital
