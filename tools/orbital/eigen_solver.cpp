#include "tools/orbital/eigen_solver.h"

#include <algorithm>
#include <cmath>

namespace orbital {

namespace {

// About double's machine epsilon: a tighter tolerance could never be met.
constexpr double kEpsFloor = 2e-16;
// Sweeps allowed per eigenvalue; a finite matrix settles in a handful.
constexpr long kSweepsPerEigenvalue = 1000;

double signOf(double magnitude, double sign) {
  return sign < 0.0 ? -std::fabs(magnitude) : std::fabs(magnitude);
}

void solve(double* a, int ld, int n, double* w, double* work, double eps, int& ill,
           bool byMagnitude) {
  if (n < 1 || ld < n || !(eps > 0.0)) {
    ill = kIllArguments;
    return;
  }
  // On entry a non-zero ill asks for the eigenvectors too.
  const bool vectors = ill != 0;
  eps = std::max(eps, kEpsFloor);
  // 1-based views, so that the steps read as the algorithm is written.
  auto A = [&](int i, int j) -> double& { return a[(i - 1) + static_cast<long>(ld) * (j - 1)]; };
  auto d = [&](int i) -> double& { return w[i - 1]; };
  auto e = [&](int i) -> double& { return work[i - 1]; };

  // Only the upper triangle is read; the lower one serves as work space.
  // A NaN or infinity would keep every sweep from converging: fail at once instead.
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= j; ++i)
      if (!std::isfinite(A(i, j))) {
        ill = kIllNoConvergence;
        return;
      }
  if (n == 1) {
    d(1) = A(1, 1);
    if (vectors) A(1, 1) = 1.0;
    ill = 0;
    return;
  }

  // Householder reduction to tridiagonal form, one row of the upper triangle at a time.
  for (int k = 1; k <= n - 2; ++k) {
    d(k) = A(k, k);
    double s = 0.0;
    for (int j = k + 1; j <= n; ++j) s += A(k, j) * A(k, j);
    // The sign of the first element, so that adding sigma cannot cancel.
    const double sigma = signOf(std::sqrt(s), A(k, k + 1));
    e(k) = -sigma;
    A(k, k + 1) += sigma;
    const double h = A(k, k + 1) * sigma;
    if (h > 0.0) {
      // p, then q, is kept below the diagonal of column k, which the reduction never reads.
      for (int i = k + 1; i <= n; ++i) {
        double p = 0.0;
        for (int j = k + 1; j <= i; ++j) p += A(j, i) * A(k, j);
        for (int j = i + 1; j <= n; ++j) p += A(i, j) * A(k, j);
        A(i, k) = p / h;
      }
      double kk = 0.0;
      for (int i = k + 1; i <= n; ++i) kk += A(i, k) * A(k, i);
      const double factor = kk * 0.5 / h;
      for (int i = k + 1; i <= n; ++i) A(i, k) = factor * A(k, i) - A(i, k);
      for (int i = k + 1; i <= n; ++i)
        for (int j = k + 1; j <= i; ++j) A(j, i) += A(i, k) * A(k, j) + A(k, i) * A(j, k);
    }
    A(k, k) = h;
  }
  d(n) = A(n, n);
  d(n - 1) = A(n - 1, n - 1);
  e(n - 1) = A(n - 1, n);
  e(n) = 0.0;

  // Accumulate the reflectors backwards into the eigenvector matrix.
  if (vectors) {
    A(n - 1, n - 1) = 1.0;
    A(n, n) = 1.0;
    A(n - 1, n) = 0.0;
    A(n, n - 1) = 0.0;
    for (int k = n - 2; k >= 1; --k) {
      const double h = A(k, k);
      A(k, k) = 1.0;
      if (h > 0.0) {
        for (int c = k + 1; c <= n; ++c) {
          double g = 0.0;
          for (int i = k + 1; i <= n; ++i) g += A(i, c) * A(k, i);
          g /= -h;
          for (int i = k + 1; i <= n; ++i) A(i, c) += g * A(k, i);
        }
      }
      // Only the trailing block: above row k, column k still holds the earlier reflectors.
      for (int j = k + 1; j <= n; ++j) A(k, j) = A(j, k) = 0.0;
    }
  }

  double norm = std::fabs(d(1));
  // A rough Gershgorin bound on the eigenvalues scales the convergence test.
  for (int i = 2; i <= n; ++i) norm = std::max(norm, std::fabs(d(i)) + std::fabs(e(i - 1)));
  if (norm == 0.0) {
    ill = 0;
    return;
  }
  const double tol = eps * norm;
  int m = n;
  long sweeps = 0;
  while (m > 1) {
    int l = m;
    // The unreduced block that ends at m starts at l.
    while (l > 1 && std::fabs(e(l - 1)) >= tol) --l;
    if (l == m) {
      --m;
      sweeps = 0;
      continue;
    }
    if (++sweeps > kSweepsPerEigenvalue) {
      ill = kIllNoConvergence;
      return;
    }
    // The shift: the eigenvalue of the trailing 2×2 block of smaller magnitude.
    const double s = (d(m - 1) + d(m)) / 2.0;
    const double t = d(m) - s;
    const double r0 = signOf(std::sqrt(t * t + e(m - 1) * e(m - 1)), s);
    const double mu = s - r0;
    double g = d(l) - mu;
    d(l) = g;
    double x = e(l);
    double r = std::sqrt(x * x + g * g);
    double c = 1.0, sn = 0.0;
    // One implicit QR sweep of Givens rotations from l down to m.
    for (int i = l; i <= m - 1; ++i) {
      c = d(i) / r;
      sn = e(i) / r;
      const double y = d(i + 1) - mu;
      d(i) = (sn * y + c * x) * sn + g + mu;
      const double z = c * y - sn * x;
      d(i + 1) = z;
      if (vectors)
        for (int row = 1; row <= n; ++row) {
          const double left = A(row, i), right = A(row, i + 1);
          A(row, i) = c * left + sn * right;
          A(row, i + 1) = c * right - sn * left;
        }
      if (i + 1 < m) {
        r = std::sqrt(e(i + 1) * e(i + 1) + z * z);
        e(i) = sn * r;
        g = z * c;
        x = c * e(i + 1);
      }
    }
    e(m - 1) = sn * d(m);
    d(m) = d(m) * c + mu;
  }

  // Order by value (or by magnitude), the vectors moving with their values.
  for (int i = 1; i <= n; ++i) e(i) = byMagnitude ? std::fabs(d(i)) : d(i);
  m = n;
  while (m > 1) {
    int c = 1, pa = 0, pb = 0;
    for (int i = 2; i <= m; ++i) {
      if (work[i - 1] > work[c - 1]) {
        pa = c;
        pb = i;
      } else {
        c = i;
      }
    }
    if (pb == 0) break;
    std::swap(w[pa - 1], w[pb - 1]);
    work[pa - 1] = work[pb - 1];
    if (vectors)
      for (int row = 1; row <= n; ++row) std::swap(A(row, pa), A(row, pb));
    m = pb - 1;
  }
  ill = 0;
}

}  // namespace

void hoqrvd(double* a, int ld, int n, double* w, double* work, double eps, int& ill) {
  solve(a, ld, n, w, work, eps, ill, false);
}

void hoqrud(double* a, int ld, int n, double* w, double* work, double eps, int& ill) {
  solve(a, ld, n, w, work, eps, ill, true);
}

void schmid(double* u, int ld, int n, int m, double* w) {
  auto U = [&](int i, int j) -> double& { return u[(i - 1) + static_cast<long>(ld) * (j - 1)]; };
  for (int j = 0; j < n; ++j) w[j] = 0.0;
  if (n < m + 1) return;
  // Modified Gram–Schmidt on columns m+1 … n; columns up to m are left as they are. The squared
  // norms go to w.
  for (int j = m + 1; j <= n; ++j) {
    for (int k = m + 1; k <= j - 1; ++k) {
      // A column that came out zero has no direction to project on.
      if (w[k - 1] == 0.0) continue;
      double ovp = 0.0;
      for (int i = 1; i <= n; ++i) ovp += U(i, k) * U(i, j);
      const double f = ovp / w[k - 1];
      for (int i = 1; i <= n; ++i) U(i, j) -= f * U(i, k);
    }
    double s = 0.0;
    for (int i = 1; i <= n; ++i) s += U(i, j) * U(i, j);
    w[j - 1] = s;
  }
  // Normalised last, so each projection above divides by the squared norm instead.
  for (int j = m + 1; j <= n; ++j) {
    w[j - 1] = std::sqrt(w[j - 1]);
    if (w[j - 1] == 0.0) continue;
    for (int i = 1; i <= n; ++i) U(i, j) /= w[j - 1];
  }
}

}  // namespace orbital
