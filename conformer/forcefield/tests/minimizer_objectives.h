// Analytic objectives with counted evaluations for the minimiser tests.
#pragma once

#include <cmath>
#include <vector>

namespace conformer::forcefield::testing {

// sum_j c_j (x_j - m_j)^2, minimum 0 at m.
struct Quadratic {
  std::vector<double> centre, weights;
  int values = 0, gradients = 0;
  std::vector<std::vector<double>> gradientPoints;

  double value(const double* x) {
    ++values;
    double sum = 0.0;
    for (std::size_t j = 0; j < centre.size(); ++j)
      sum += weights[j] * (x[j] - centre[j]) * (x[j] - centre[j]);
    return sum;
  }
  void gradient(const double* x, double* g) {
    ++gradients;
    gradientPoints.emplace_back(x, x + centre.size());
    for (std::size_t j = 0; j < centre.size(); ++j) g[j] = 2.0 * weights[j] * (x[j] - centre[j]);
  }
};

// Rosenbrock's valley in two variables, minimum 0 at (1, 1).
struct Rosenbrock {
  int values = 0;
  double value(const double* x) {
    ++values;
    const double a = 1.0 - x[0], b = x[1] - x[0] * x[0];
    return a * a + 100.0 * b * b;
  }
  void gradient(const double* x, double* g) {
    const double b = x[1] - x[0] * x[0];
    g[0] = -2.0 * (1.0 - x[0]) - 400.0 * x[0] * b;
    g[1] = 200.0 * b;
  }
};

}  // namespace conformer::forcefield::testing
