// The integrals against closed forms worked out independently of the Hermite recursions: the
// Boys function by quadrature, and the potential of H2 in STO-3G from s-type formulas alone.
#include "analysis/cubegen/gaussian_integrals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/cubegen/basis_library.h"

namespace cubegen::testing {
namespace {

// F_n(t) = integral of u^(2n) exp(-t u^2) over [0, 1], by Simpson's rule.
double boysByQuadrature(int n, double t) {
  const int steps = 20000;
  const double h = 1.0 / steps;
  double sum = 0;
  for (int i = 0; i <= steps; ++i) {
    const double u = i * h;
    const double w = i == 0 || i == steps ? 1 : i % 2 ? 4 : 2;
    sum += w * std::pow(u, 2 * n) * std::exp(-t * u * u);
  }
  return sum * h / 3;
}

TEST(GaussianIntegralsTest, BoysFunctionMatchesQuadratureOverItsRange) {
  // Table points, between them, the edge of the table and the asymptotic side.
  for (const double t : {0.0, 0.013, 0.05, 1.7, 7.31, 25.3, 39.99, 40.0, 41.2, 75.0}) {
    std::vector<double> f(9);
    boysFunction(t, f);
    for (int n = 0; n <= 8; ++n) {
      const double expected = boysByQuadrature(n, t);
      EXPECT_NEAR(f[static_cast<std::size_t>(n)], expected, 1e-12 + 1e-10 * expected)
          << "F_" << n << "(" << t << ")";
    }
  }
}

// H2 at 1.4 bohr in STO-3G, both electrons in the bonding orbital: the potential of the
// nuclei less that of the density, each primitive pair's part written out as
// (2 pi / p) exp(-ab/p R^2) F_0(p |P - C|^2) with F_0 by the error function.
double hydrogenPotential(const std::vector<double>& alpha, const std::vector<double>& d,
                         double half, const double c[3]) {
  const double za[3] = {0, 0, -half}, zb[3] = {0, 0, half};
  const auto dist2 = [](const double* a, const double* b) {
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
           (a[2] - b[2]) * (a[2] - b[2]);
  };
  const auto f0 = [](double t) {
    return t < 1e-12 ? 1.0 : 0.5 * std::sqrt(std::numbers::pi / t) * std::erf(std::sqrt(t));
  };
  // Normalised primitives: (2a/pi)^(3/4).
  std::vector<double> n;
  for (const double a : alpha) n.push_back(std::pow(2 * a / std::numbers::pi, 0.75));
  const auto pairSum = [&](const double* ca, const double* cb, bool attraction) {
    double sum = 0;
    for (std::size_t i = 0; i < alpha.size(); ++i)
      for (std::size_t j = 0; j < alpha.size(); ++j) {
        const double a = alpha[i], b = alpha[j], p = a + b;
        const double k = std::exp(-a * b / p * dist2(ca, cb));
        const double w = d[i] * d[j] * n[i] * n[j] * k;
        if (!attraction) {
          sum += w * std::pow(std::numbers::pi / p, 1.5);
          continue;
        }
        const double pc[3] = {(a * ca[0] + b * cb[0]) / p, (a * ca[1] + b * cb[1]) / p,
                              (a * ca[2] + b * cb[2]) / p};
        sum += w * 2 * std::numbers::pi / p * f0(p * dist2(pc, c));
      }
    return sum;
  };
  const double self = pairSum(za, za, false), overlap = pairSum(za, zb, false);
  // sigma_g = (A + B) / sqrt(2 (1 + S)) with A and B of unit norm.
  const double coefficient2 = 1 / (self * 2 * (1 + overlap / self));
  const double electrons =
      2 * coefficient2 *
      (pairSum(za, za, true) + pairSum(zb, zb, true) + 2 * pairSum(za, zb, true));
  return 1 / std::sqrt(dist2(c, za)) + 1 / std::sqrt(dist2(c, zb)) - electrons;
}

TEST(GaussianIntegralsTest, PotentialOfHydrogenMatchesTheSTypeClosedForm) {
  const std::map<int, std::vector<Shell>> library =
      readLibraryBasis(basisLibraryFolder(), "STO-3G", {1});
  const Shell& h = library.at(1).front();
  const double half = 0.7;
  BasisSet basis;
  for (const double z : {-half, half}) {
    Shell s = h;
    s.z = z;
    basis.shells.push_back(s);
  }
  const std::vector<double> overlap = overlapMatrix(basis);
  ASSERT_NEAR(overlap[0], 1.0, 1e-9);
  // The bonding orbital doubly occupied: P = 2 c c^T with c = 1 / sqrt(2 (1 + S12)).
  const double c2 = 1 / (2 * (1 + overlap[1]));
  const std::vector<double> density(4, 2 * c2);
  const std::vector<PointCharge> nuclei = {{0, 0, -half, 1}, {0, 0, half, 1}};
  const double points[][3] = {{0.3, 0.2, 0.5}, {1.5, 0, 0}, {0, 0, 3.0}, {0, 0, 0}, {-2, 1, -4}};
  for (const auto& p : points) {
    Grid g;
    for (int k = 0; k < 3; ++k) g.origin[k] = p[k];
    const double v = potentialOnGrid(basis, density, nuclei, g).front();
    EXPECT_NEAR(v, hydrogenPotential(h.exponents, h.coefficients, half, p), 1e-9)
        << p[0] << " " << p[1] << " " << p[2];
  }
}

}  // namespace
}  // namespace cubegen::testing
