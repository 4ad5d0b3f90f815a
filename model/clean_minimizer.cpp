#include "model/clean_minimizer.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

double dotOf(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

bool allFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

void clearFixed(std::vector<double>& g, const std::vector<bool>& fixed) {
  for (std::size_t atom = 0; atom < fixed.size() && 3 * atom + 2 < g.size(); ++atom)
    if (fixed[atom]) g[3 * atom] = g[3 * atom + 1] = g[3 * atom + 2] = 0.0;
}

double largestAbs(const std::vector<double>& v) {
  double m = 0;
  for (double d : v) m = std::max(m, std::fabs(d));
  return m;
}

// The largest displacement of one atom along d (3 values per atom).
double largestAtomStep(const std::vector<double>& d) {
  double m = 0;
  for (std::size_t i = 0; i + 2 < d.size(); i += 3)
    m = std::max(m, d[i] * d[i] + d[i + 1] * d[i + 1] + d[i + 2] * d[i + 2]);
  return std::sqrt(m);
}

// How far from converged the gradient is, in units of the tolerance's own measure.
double gradientMeasure(const std::vector<double>& g, const std::vector<double>& x, double e,
                       const MinimizeOptions& options) {
  if (!options.scaledGradientTest) return largestAbs(g);
  // RDKit scales its MMFF gradient by 0.1 before the test, and the energy with it.
  constexpr double kScale = 0.1;
  double m = 0;
  for (std::size_t i = 0; i < g.size(); ++i)
    m = std::max(m, std::fabs(g[i]) * std::max(std::fabs(x[i]), 1.0));
  return kScale * m / std::max(kScale * e, 1.0);
}

// The largest step relative to the coordinate it moved.
double largestRelativeStep(const std::vector<double>& from, const std::vector<double>& to) {
  double m = 0;
  for (std::size_t i = 0; i < from.size(); ++i)
    m = std::max(m, std::fabs(to[i] - from[i]) / std::max(std::fabs(to[i]), 1.0));
  return m;
}

}  // namespace

MinimizeResult minimizeEnergy(const EnergyFunction& energy, std::vector<double>& x,
                              const std::vector<bool>& fixed, const MinimizeOptions& options,
                              const std::function<bool(int)>& progress) {
  // Curvature pairs kept: more than the usual handful pays on floppy molecules, where the
  // energy surface bends differently along the many soft torsions.
  constexpr std::size_t kMemory = 12;
  // RDKit's smallest relative step (4 times its 3e-8 tolerance).
  constexpr double kSmallestStep = 1.2e-7;
  MinimizeResult result;
  const std::vector<double> start = x;
  const std::size_t n = x.size();
  std::vector<double> g;
  if (!allFinite(x)) return result;
  double e = energy(x, g);
  if (!std::isfinite(e) || !allFinite(g)) return result;
  clearFixed(g, fixed);
  // A ring of the last kMemory pairs: slot (first + k) % kMemory holds the k-th oldest.
  std::vector<std::vector<double>> steps(kMemory, std::vector<double>(n)),
      changes(kMemory, std::vector<double>(n));
  std::vector<double> rhos(kMemory), alphas(kMemory);
  std::size_t first = 0, stored = 0;
  auto slot = [&](std::size_t k) { return (first + k) % kMemory; };
  std::vector<double> d(n), trial(n), trialG;
  for (result.iterations = 0; result.iterations < options.maxIterations; ++result.iterations) {
    // The largest component, not the norm: one strained atom is enough to go on.
    if (gradientMeasure(g, x, e, options) < options.gradientTolerance) {
      result.converged = true;
      break;
    }
    // Two-loop recursion for the quasi-Newton direction.
    d = g;
    for (std::size_t k = stored; k-- > 0;) {
      const std::size_t at = slot(k);
      alphas[at] = rhos[at] * dotOf(steps[at], d);
      for (std::size_t i = 0; i < n; ++i) d[i] -= alphas[at] * changes[at][i];
    }
    if (stored > 0) {
      // s.y / y.y, the usual first guess of the inverse Hessian, scales the step to the curvature
      // seen last.
      const std::size_t last = slot(stored - 1);
      const double scale = 1.0 / (rhos[last] * dotOf(changes[last], changes[last]));
      for (double& v : d) v *= scale;
    }
    for (std::size_t k = 0; k < stored; ++k) {
      const std::size_t at = slot(k);
      const double beta = rhos[at] * dotOf(changes[at], d);
      for (std::size_t i = 0; i < n; ++i) d[i] += (alphas[at] - beta) * steps[at][i];
    }
    for (double& v : d) v = -v;
    clearFixed(d, fixed);
    double slope = dotOf(d, g);
    if (!(slope < 0) || !allFinite(d)) {
      // Not a descent direction: forget the curvature pairs and go down the gradient.
      stored = 0;
      for (std::size_t i = 0; i < n; ++i) d[i] = -g[i];
    }
    const double longest = largestAtomStep(d);
    // No atom moves more than maxStep at once, so a far-off start cannot fling atoms apart.
    if (longest > options.maxStep)
      for (double& v : d) v *= options.maxStep / longest;
    slope = dotOf(d, g);
    // Backtracking until the energy falls enough (Armijo).
    double t = 1.0, trialE = e;
    bool accepted = false;
    for (int tries = 0; tries < 40; ++tries, t *= 0.5) {
      for (std::size_t i = 0; i < n; ++i) trial[i] = x[i] + t * d[i];
      trialE = energy(trial, trialG);
      if (std::isfinite(trialE) && allFinite(trialG) && trialE <= e + 1e-4 * t * slope) {
        accepted = true;
        break;
      }
    }
    if (!accepted) {
      // No lower point along the direction: as converged as this method gets.
      result.converged = gradientMeasure(g, x, e, options) < 100 * options.gradientTolerance;
      break;
    }
    clearFixed(trialG, fixed);
    // The new pair goes over the oldest once the ring is full.
    const std::size_t at = stored < kMemory ? slot(stored) : first;
    std::vector<double>& s = steps[at];
    std::vector<double>& y = changes[at];
    for (std::size_t i = 0; i < n; ++i) {
      s[i] = trial[i] - x[i];
      y[i] = trialG[i] - g[i];
    }
    const double sy = dotOf(s, y);
    // Only pairs with positive curvature are kept; another would spoil the update's
    // positive-definiteness.
    if (sy > 1e-12) {
      rhos[at] = 1.0 / sy;
      if (stored < kMemory)
        ++stored;
      else
        first = (first + 1) % kMemory;
    } else if (stored == kMemory) {
      // The oldest pair's slot was written over: it goes.
      first = (first + 1) % kMemory;
      --stored;
    }
    const double drop = e - trialE;
    const double moved = largestRelativeStep(x, trial);
    std::swap(x, trial);
    std::swap(g, trialG);
    e = trialE;
    if (progress && !progress(result.iterations + 1)) break;
    if (options.scaledGradientTest) {
      if (moved < kSmallestStep) {
        result.converged = true;
        break;
      }
    } else if (drop < 1e-10 * std::max(1.0, std::fabs(e)) &&
               largestAbs(g) < 10 * options.gradientTolerance) {
      result.converged = true;
      break;
    }
  }
  // A run that went to infinity leaves the start coordinates in place.
  if (!allFinite(x)) {
    x = start;
    return result;
  }
  result.ok = true;
  result.energy = e;
  return result;
}

}  // namespace model
