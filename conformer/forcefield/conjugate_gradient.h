// Nonlinear conjugate gradients with a derivative-free line search per iteration.
#pragma once

#include <cmath>
#include <vector>

#include "conformer/forcefield/line_minimizer.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::forcefield {

using namespace conformer::model;

// Minimises in place from x (n doubles). `objective` supplies value, `gradientObjective`
// gradient (the callers pass one object for both). Stops when 2|f - fprev| <= ftol (|f| +
// |fprev| + EPS) (ftol >= 0), when the gradient is exactly zero, when the gradient RMS is at
// most gradientTolerance (>= 0), or after maxIterations (negative: no limit).
//
// *iterations ends as the number of the iteration that met a test, or maxIterations + 1 when
// the limit ended the loop. *fret is written only by line searches and *gradientRMS only
// when a new gradient is taken, so both keep the caller's values when no iteration runs. The
// objective is left at the last point it evaluated, which may be a trial point of the last
// line search rather than x. Null result pointers are allowed.
template <class T>
void conjugateGradient(double* x, int n, int* iterations, double ftol, double gradientTolerance,
                       double* fret, double* gradientRMS, T* objective, T* gradientObjective,
                       int maxIterations, double EPS) {
  int localIterations = 0;
  double localFret = 0.0, localRMS = 0.0;
  if (!iterations) iterations = &localIterations;
  if (!fret) fret = &localFret;
  if (!gradientRMS) gradientRMS = &localRMS;

  std::vector<double> g(n), h(n), xi(n, 0.0);
  double fp = objective->value(x);
  gradientObjective->gradient(x, xi.data());
  for (int j = 0; j < n; ++j) {
    g[j] = -xi[j];
    h[j] = g[j];
    xi[j] = g[j];
  }
  LineMinimizer<T> lineMinimizer(n);
  *iterations = 1;
  while (maxIterations < 0 || *iterations <= maxIterations) {
    // fp is the value at x: the start's, or the one the last search returned for its point.
    const double value = lineMinimizer.minimize(x, xi.data(), objective, fp);
    *fret = value;
    if (ftol >= 0.0 &&
        2.0 * std::fabs(value - fp) <= ftol * (std::fabs(value) + std::fabs(fp) + EPS))
      return;
    gradientObjective->gradient(x, xi.data());
    const double norm = enorm(n, xi.data());
    *gradientRMS = n > 0 ? std::sqrt(norm * norm / n) : 0.0;
    const double gg = norm * norm;
    if (gg == 0.0) return;
    if (gradientTolerance >= 0.0 && *gradientRMS <= gradientTolerance) return;
    // The denominator is the new gradient's squared norm, not the previous one's as in the
    // textbook Polak-Ribiere formula; the stored conformers' convergence paths depend on it.
    double numerator = 0.0;
    for (int j = 0; j < n; ++j) numerator += xi[j] * (xi[j] + g[j]);
    const double gamma = numerator / gg;
    for (int j = 0; j < n; ++j) {
      g[j] = -xi[j];
      h[j] = g[j] + gamma * h[j];
      xi[j] = h[j];
    }
    fp = value;
    ++*iterations;
  }
}

}  // namespace conformer::forcefield
