// Limited-memory BFGS with a backtracking line search, stopping as RDKit's MMFF94
// minimisation does: after at most maxIterations steps, or when a step changes the energy by
// a relative energyTolerance, moves no coordinate by a relative 1.2e-7, or leaves a gradient
// whose largest component, scaled by its coordinate and the energy, is below forceTolerance.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <vector>

namespace molecule {

struct QuasiNewtonSettings {
  int maxIterations = 200;
  double forceTolerance = 1e-4;
  double energyTolerance = 1e-6;
  // The longest move of one coordinate in a step (Å): a start far from the minimum, or a
  // first step scaled by nothing but the gradient, cannot fling an atom away.
  double maxStep = 1.0;
  // Steps remembered for the inverse Hessian.
  std::size_t memory = 20;
};

struct QuasiNewtonResult {
  int iterations = 0;
  double energy = 0.0;
  double gradientRMS = 0.0;
  // A test was met (not the iteration limit, nor a line search that found no lower point).
  bool converged = false;
};

// Minimises in place from x (n doubles). `objective.valueAndGradient(x, g)` returns the value
// at x and writes the gradient at x into g; it is asked only for points the search may take,
// so x, the returned energy and the gradient RMS always describe one evaluated point, and the
// objective was last evaluated either there or at a rejected trial point.
template <class Objective>
QuasiNewtonResult quasiNewton(double* x, std::size_t n, Objective& objective,
                              const QuasiNewtonSettings& settings) {
  QuasiNewtonResult result;
  std::vector<double> g(n), trial(n), trialGradient(n), direction(n), alpha;
  double f = objective.valueAndGradient(x, g.data());
  const auto rms = [n](const std::vector<double>& v) {
    double sum = 0.0;
    for (double c : v) sum += c * c;
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
  };
  result.energy = f;
  result.gradientRMS = rms(g);
  if (n == 0 || !std::isfinite(f)) return result;
  // The remembered steps s and gradient changes y, newest last, with 1 / (y . s).
  struct Pair {
    std::vector<double> s, y;
    double rho;
  };
  std::deque<Pair> pairs;
  const auto dot = [n](const double* a, const double* b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += a[i] * b[i];
    return sum;
  };
  const auto gradientTest = [&](const std::vector<double>& gradient, double value) {
    double test = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      test = std::max(test, std::fabs(gradient[i]) * std::max(std::fabs(x[i]), 1.0));
    return test / std::max(std::fabs(value), 1.0) < settings.forceTolerance;
  };
  if (gradientTest(g, f)) {
    result.converged = true;
    return result;
  }
  for (result.iterations = 1; result.iterations <= settings.maxIterations; ++result.iterations) {
    // The two-loop recursion: direction = -H g.
    for (std::size_t i = 0; i < n; ++i) direction[i] = -g[i];
    alpha.assign(pairs.size(), 0.0);
    for (std::size_t k = pairs.size(); k-- > 0;) {
      alpha[k] = pairs[k].rho * dot(pairs[k].s.data(), direction.data());
      for (std::size_t i = 0; i < n; ++i) direction[i] -= alpha[k] * pairs[k].y[i];
    }
    if (!pairs.empty()) {
      const Pair& last = pairs.back();
      const double scale = 1.0 / (last.rho * dot(last.y.data(), last.y.data()));
      for (double& d : direction) d *= scale;
    }
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const double beta = pairs[k].rho * dot(pairs[k].y.data(), direction.data());
      for (std::size_t i = 0; i < n; ++i) direction[i] += (alpha[k] - beta) * pairs[k].s[i];
    }
    double slope = dot(g.data(), direction.data());
    if (!(slope < 0.0)) {
      // Not downhill (the memory no longer fits the surface): start again from the gradient.
      pairs.clear();
      for (std::size_t i = 0; i < n; ++i) direction[i] = -g[i];
      slope = dot(g.data(), direction.data());
      if (!(slope < 0.0)) {
        result.converged = true;
        return result;
      }
    }
    double longest = 0.0;
    for (double d : direction) longest = std::max(longest, std::fabs(d));
    double step = longest > settings.maxStep ? settings.maxStep / longest : 1.0;
    // Backtracking to a sufficient decrease, each trial step a quadratic guess within a tenth
    // and a half of the last one.
    double value = f;
    bool accepted = false;
    for (int trialCount = 0; trialCount < 30; ++trialCount) {
      for (std::size_t i = 0; i < n; ++i) trial[i] = x[i] + step * direction[i];
      value = objective.valueAndGradient(trial.data(), trialGradient.data());
      if (std::isfinite(value) && value <= f + 1e-4 * step * slope) {
        accepted = true;
        break;
      }
      double next = 0.5 * step;
      if (std::isfinite(value)) {
        const double guess = -slope * step * step / (2.0 * (value - f - slope * step));
        if (std::isfinite(guess)) next = std::clamp(guess, 0.1 * step, 0.5 * step);
      }
      step = next;
    }
    if (!accepted) {
      if (pairs.empty()) break;
      // The remembered curvature led nowhere: one more try along the gradient.
      pairs.clear();
      --result.iterations;
      continue;
    }
    double moved = 0.0;
    Pair pair{std::vector<double>(n), std::vector<double>(n), 0.0};
    for (std::size_t i = 0; i < n; ++i) {
      pair.s[i] = trial[i] - x[i];
      pair.y[i] = trialGradient[i] - g[i];
      moved = std::max(moved, std::fabs(pair.s[i]) / std::max(std::fabs(trial[i]), 1.0));
    }
    std::copy(trial.begin(), trial.end(), x);
    g.swap(trialGradient);
    const double previous = f;
    f = value;
    result.energy = f;
    result.gradientRMS = rms(g);
    const double curvature = dot(pair.s.data(), pair.y.data());
    if (curvature > 1e-10) {
      pair.rho = 1.0 / curvature;
      pairs.push_back(std::move(pair));
      if (pairs.size() > settings.memory) pairs.pop_front();
    }
    if (moved < 1.2e-7 ||
        2.0 * std::fabs(f - previous) <=
            settings.energyTolerance * (std::fabs(f) + std::fabs(previous) + 1e-10) ||
        gradientTest(g, f)) {
      result.converged = true;
      return result;
    }
  }
  result.iterations = std::min(result.iterations, settings.maxIterations);
  return result;
}

}  // namespace molecule
