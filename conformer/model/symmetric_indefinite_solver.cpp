#include "conformer/model/symmetric_indefinite_solver.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <tnt/tnt_array1d.h>
#include <tnt/tnt_array2d.h>

namespace conformer::model {

namespace {

// The growth bound of the pivot choice: it balances the element growth of a 1 x 1 step
// against two 1 x 1 steps taken as one 2 x 2 block.
const double kAlpha = (1.0 + std::sqrt(17.0)) / 8.0;

// Swaps rows and columns r and s (r < s) of the trailing lower triangle from column `from`.
void interchange(TNT::Array2D<double>& a, int from, int r, int s) {
  const int n = a.dim1();
  for (int i = s + 1; i < n; ++i) std::swap(a[i][r], a[i][s]);
  for (int j = r + 1; j < s; ++j) std::swap(a[j][r], a[s][j]);
  std::swap(a[r][r], a[s][s]);
  for (int j = from; j < r; ++j) std::swap(a[r][j], a[s][j]);
}

bool finiteLowerTriangle(const TNT::Array2D<double>& a) {
  for (int i = 0; i < a.dim1(); ++i)
    for (int j = 0; j <= i; ++j)
      if (!std::isfinite(a[i][j])) return false;
  return true;
}

}  // namespace

bool factorSymmetricIndefinite(TNT::Array2D<double>& a, TNT::Array1D<int>& pivots) {
  const int n = a.dim1();
  if (pivots.dim() != n) pivots = TNT::Array1D<int>(n);
  // An infinite entry (two atoms at one place) would only turn into NaNs further down,
  // which no pivot test catches.
  if (!finiteLowerTriangle(a)) return false;
  std::vector<double> multipliers(static_cast<std::size_t>(n));
  std::vector<double> secondMultipliers(static_cast<std::size_t>(n));
  int k = 0;
  while (k < n) {
    int step = 1;
    const double diagonal = std::abs(a[k][k]);
    int largestRow = k;
    double columnMax = 0.0;
    for (int i = k + 1; i < n; ++i)
      if (std::abs(a[i][k]) > columnMax) {
        columnMax = std::abs(a[i][k]);
        largestRow = i;
      }
    if (std::max(diagonal, columnMax) == 0.0) return false;
    int swapWith = k;
    // A diagonal small against its column: the largest entry's row decides between a 1 x 1
    // step as it stands, one after swapping in row p, and a 2 x 2 block of k and p.
    if (diagonal < kAlpha * columnMax) {
      const int p = largestRow;
      double rowMax = 0.0;
      for (int j = k; j < p; ++j) rowMax = std::max(rowMax, std::abs(a[p][j]));
      for (int i = p + 1; i < n; ++i) rowMax = std::max(rowMax, std::abs(a[i][p]));
      if (diagonal >= kAlpha * columnMax * (columnMax / rowMax)) {
        swapWith = k;
      } else if (std::abs(a[p][p]) >= kAlpha * rowMax) {
        swapWith = p;
      } else {
        swapWith = p;
        step = 2;
      }
    }
    const int last = k + step - 1;
    if (swapWith != last) interchange(a, k, last, swapWith);
    // The trailing update walks rows, so that the inner loops run along contiguous storage;
    // the pivot columns are copied out first because the update reads them as they were.
    if (step == 1) {
      if (a[k][k] == 0.0) return false;
      const double inverse = 1.0 / a[k][k];
      for (int j = k + 1; j < n; ++j) multipliers[j] = inverse * a[j][k];
      for (int i = k + 1; i < n; ++i) {
        double* row = a[i];
        const double lik = row[k];
        for (int j = k + 1; j <= i; ++j) row[j] -= lik * multipliers[j];
        row[k] = multipliers[i];
      }
      // 1-based, so that the sign can mark a 2 x 2 block: both its entries hold -(row + 1).
      pivots[k] = swapWith + 1;
    } else {
      // D = [[a_kk, d], [d, a_k1k1]] with d = a[k+1][k]; its inverse, scaled by d, applied to
      // each row of the two columns gives the multipliers.
      double d21 = a[k + 1][k];
      const double d11 = a[k + 1][k + 1] / d21;
      const double d22 = a[k][k] / d21;
      const double t = 1.0 / (d11 * d22 - 1.0);
      d21 = t / d21;
      for (int j = k + 2; j < n; ++j) {
        multipliers[j] = d21 * (d11 * a[j][k] - a[j][k + 1]);
        secondMultipliers[j] = d21 * (d22 * a[j][k + 1] - a[j][k]);
      }
      for (int i = k + 2; i < n; ++i) {
        double* row = a[i];
        const double lik = row[k], lik1 = row[k + 1];
        for (int j = k + 2; j <= i; ++j)
          row[j] -= lik * multipliers[j] + lik1 * secondMultipliers[j];
        row[k] = multipliers[i];
        row[k + 1] = secondMultipliers[i];
      }
      pivots[k] = pivots[k + 1] = -(swapWith + 1);
    }
    k += step;
  }
  return finiteLowerTriangle(a);
}

bool solveSymmetricIndefinite(const TNT::Array2D<double>& a, const TNT::Array1D<int>& pivots,
                              TNT::Array1D<double>& b) {
  const int n = a.dim1();
  // L D y = b, the interchanges applied as they were made.
  for (int k = 0; k < n;) {
    if (pivots[k] > 0) {
      const int p = pivots[k] - 1;
      if (p != k) std::swap(b[k], b[p]);
      for (int i = k + 1; i < n; ++i) b[i] -= a[i][k] * b[k];
      b[k] /= a[k][k];
      k += 1;
    } else {
      const int p = -pivots[k] - 1;
      if (p != k + 1) std::swap(b[k + 1], b[p]);
      for (int i = k + 2; i < n; ++i) b[i] -= a[i][k] * b[k] + a[i][k + 1] * b[k + 1];
      const double d21 = a[k + 1][k];
      const double d11 = a[k][k] / d21;
      const double d22 = a[k + 1][k + 1] / d21;
      const double denominator = d11 * d22 - 1.0;
      const double b1 = b[k] / d21;
      const double b2 = b[k + 1] / d21;
      b[k] = (d22 * b1 - b2) / denominator;
      b[k + 1] = (d11 * b2 - b1) / denominator;
      k += 2;
    }
  }
  // L^T x = y, the interchanges undone in reverse.
  for (int k = n - 1; k >= 0;) {
    if (pivots[k] > 0) {
      for (int i = k + 1; i < n; ++i) b[k] -= a[i][k] * b[i];
      const int p = pivots[k] - 1;
      if (p != k) std::swap(b[k], b[p]);
      k -= 1;
    } else {
      for (int i = k + 1; i < n; ++i) {
        b[k] -= a[i][k] * b[i];
        b[k - 1] -= a[i][k - 1] * b[i];
      }
      const int p = -pivots[k] - 1;
      if (p != k) std::swap(b[k], b[p]);
      k -= 2;
    }
  }
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(b[i])) return false;
  return true;
}

}  // namespace conformer::model
