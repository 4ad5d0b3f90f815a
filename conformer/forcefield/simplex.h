// The downhill simplex (Nelder-Mead) minimiser over an objective with value(const double*).
#pragma once

#include <cmath>
#include <iosfwd>
#include <utility>
#include <vector>

namespace conformer::forcefield {

class Simplex {
 public:
  using Vertices = std::vector<std::vector<double>>;

  // The n + 1 vertices around x whose edges all have length `step`: vertex 0 is x, vertex j
  // is x moved by q in every coordinate and by a further step/sqrt(2) in coordinate j - 1.
  static Vertices regularSimplex(const std::vector<double>& x, double step);

  // Reflects, expands, contracts or shrinks the simplex p (n + 1 vertices of n doubles, with
  // their values y kept current) until 2|y_high - y_low| / (|y_high| + |y_low| + 2.22e-15) <
  // tolerance, or until `evaluations` has reached maxEvaluations (negative: no limit) at the
  // start of a step, so the count may pass the limit by up to n + 1. `evaluations` counts the
  // objective calls made here, not the start values. On return vertex 0 is the best vertex.
  // n = 0 returns at once and leaves `evaluations` alone. `output`, when set, receives one
  // progress line per step.
  template <class Objective>
  static void minimize(int n, Vertices& p, std::vector<double>& y, int& evaluations,
                       Objective& objective, int maxEvaluations, double tolerance,
                       std::ostream* output);

 private:
  static void reportStep(std::ostream& output, int evaluations, double minimum, double rtol);
};

template <class Objective>
void Simplex::minimize(int n, Vertices& p, std::vector<double>& y, int& evaluations,
                       Objective& objective, int maxEvaluations, double tolerance,
                       std::ostream* output) {
  if (n == 0) return;
  constexpr double kTiny = 2.220446049250313e-15;
  evaluations = 0;
  std::vector<double> psum(n, 0.0), trial(n);
  auto sumVertices = [&] {
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int i = 0; i <= n; ++i) sum += p[i][j];
      psum[j] = sum;
    }
  };
  int ihi = 0;
  // Moves the highest vertex through the face opposite it by `factor` and keeps the trial
  // when it improves on that vertex.
  auto tryMove = [&](double factor) {
    const double f1 = (1.0 - factor) / n, f2 = f1 - factor;
    for (int j = 0; j < n; ++j) trial[j] = psum[j] * f1 - p[ihi][j] * f2;
    const double value = objective.value(trial.data());
    if (value < y[ihi]) {
      y[ihi] = value;
      for (int j = 0; j < n; ++j) {
        psum[j] += trial[j] - p[ihi][j];
        p[ihi][j] = trial[j];
      }
    }
    return value;
  };
  sumVertices();
  int ilo = 0;
  for (;;) {
    ilo = 0;
    int inhi;
    if (y[0] > y[1]) {
      ihi = 0;
      inhi = 1;
    } else {
      ihi = 1;
      inhi = 0;
    }
    for (int i = 0; i <= n; ++i) {
      if (y[i] <= y[ilo]) ilo = i;
      if (y[i] > y[ihi]) {
        inhi = ihi;
        ihi = i;
      } else if (y[i] > y[inhi] && i != ihi) {
        inhi = i;
      }
    }
    const double rtol =
        2.0 * std::fabs(y[ihi] - y[ilo]) / (std::fabs(y[ihi]) + std::fabs(y[ilo]) + kTiny);
    if (output) reportStep(*output, evaluations, y[ilo], rtol);
    if (rtol < tolerance || (maxEvaluations >= 0 && evaluations >= maxEvaluations)) break;
    evaluations += 2;
    const double reflected = tryMove(-1.0);
    if (reflected <= y[ilo]) {
      tryMove(2.0);
    } else if (reflected >= y[inhi]) {
      const double saved = y[ihi];
      if (tryMove(0.5) >= saved) {
        for (int i = 0; i <= n; ++i) {
          if (i == ilo) continue;
          for (int j = 0; j < n; ++j) p[i][j] = 0.5 * (p[i][j] + p[ilo][j]);
          y[i] = objective.value(p[i].data());
        }
        evaluations += n;
        sumVertices();
      }
    } else {
      --evaluations;
    }
  }
  std::swap(y[0], y[ilo]);
  std::swap(p[0], p[ilo]);
}

}  // namespace conformer::forcefield
