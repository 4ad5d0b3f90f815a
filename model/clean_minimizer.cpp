#include "model/clean_minimizer.h"

#include <algorithm>
#include <cmath>
#include <deque>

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

}  // namespace

MinimizeResult minimizeEnergy(const EnergyFunction& energy, std::vector<double>& x,
                              const std::vector<bool>& fixed, const MinimizeOptions& options,
                              const std::function<bool(int)>& progress) {
  // Eight curvature pairs, the usual L-BFGS memory: plenty for a molecule's clean-up.
  constexpr std::size_t kMemory = 8;
  MinimizeResult result;
  const std::vector<double> start = x;
  std::vector<double> g;
  if (!allFinite(x)) return result;
  double e = energy(x, g);
  if (!std::isfinite(e) || !allFinite(g)) return result;
  clearFixed(g, fixed);
  std::deque<std::vector<double>> steps, changes;
  std::deque<double> rhos;
  std::vector<double> d(x.size()), trial(x.size()), trialG;
  for (result.iterations = 0; result.iterations < options.maxIterations; ++result.iterations) {
    // The largest component, not the norm: one strained atom is enough to go on.
    if (largestAbs(g) < options.gradientTolerance) {
      result.converged = true;
      break;
    }
    // Two-loop recursion for the quasi-Newton direction.
    d = g;
    std::vector<double> alphas(steps.size());
    for (std::size_t k = steps.size(); k-- > 0;) {
      alphas[k] = rhos[k] * dotOf(steps[k], d);
      for (std::size_t i = 0; i < d.size(); ++i) d[i] -= alphas[k] * changes[k][i];
    }
    if (!steps.empty()) {
      // s.y / y.y, the usual first guess of the inverse Hessian, scales the step to the curvature
      // seen last.
      const double scale =
          dotOf(steps.back(), changes.back()) / dotOf(changes.back(), changes.back());
      for (double& v : d) v *= scale;
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const double beta = rhos[k] * dotOf(changes[k], d);
      for (std::size_t i = 0; i < d.size(); ++i) d[i] += (alphas[k] - beta) * steps[k][i];
    }
    for (double& v : d) v = -v;
    clearFixed(d, fixed);
    double slope = dotOf(d, g);
    if (!(slope < 0) || !allFinite(d)) {
      // Not a descent direction: forget the curvature pairs and go down the gradient.
      steps.clear();
      changes.clear();
      rhos.clear();
      for (std::size_t i = 0; i < d.size(); ++i) d[i] = -g[i];
      slope = dotOf(d, g);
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
      for (std::size_t i = 0; i < x.size(); ++i) trial[i] = x[i] + t * d[i];
      trialE = energy(trial, trialG);
      if (std::isfinite(trialE) && allFinite(trialG) && trialE <= e + 1e-4 * t * slope) {
        accepted = true;
        break;
      }
    }
    if (!accepted) {
      // No lower point along the direction: as converged as this method gets.
      result.converged = largestAbs(g) < 100 * options.gradientTolerance;
      break;
    }
    clearFixed(trialG, fixed);
    std::vector<double> s(x.size()), y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      s[i] = trial[i] - x[i];
      y[i] = trialG[i] - g[i];
    }
    const double sy = dotOf(s, y);
    // Only pairs with positive curvature are kept; another would spoil the update's
    // positive-definiteness.
    if (sy > 1e-12) {
      steps.push_back(std::move(s));
      changes.push_back(std::move(y));
      rhos.push_back(1.0 / sy);
      if (steps.size() > kMemory) {
        steps.pop_front();
        changes.pop_front();
        rhos.pop_front();
      }
    }
    const double drop = e - trialE;
    x = trial;
    g = trialG;
    e = trialE;
    if (progress && !progress(result.iterations + 1)) break;
    if (drop < 1e-10 * std::max(1.0, std::fabs(e)) &&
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
