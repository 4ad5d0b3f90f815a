// Costs of the conformer generator's minimisers on a distance-geometry-like objective of
// 3N coordinates: conjugate gradients with Brent line searches and tnc, each from the same
// fixed start. Reports the objective and gradient evaluations, iterations and final value
// beside the time, since counts catch algorithmic regressions that times alone hide.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "conformer/forcefield/conjugate_gradient.h"
#include "conformer/forcefield/tnc.h"

namespace {

// sum over all pairs of ((d^2 - t^2) / t^2)^2, t the pair's distance in a reference
// conformation; the start is the reference with every coordinate moved by up to 0.5 Å.
struct DistanceObjective {
  explicit DistanceObjective(int atoms) : n(atoms) {
    // A fixed seed: every run starts from the same point, so the counts compare across runs.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> box(0.0, 12.0), shake(-0.5, 0.5);
    std::vector<double> reference(3 * n);
    for (double& v : reference) v = box(random);
    start = reference;
    for (double& v : start) v += shake(random);
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) target.push_back(squaredDistance(reference.data(), i, j));
  }

  static double squaredDistance(const double* x, int i, int j) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
      sum += (x[3 * i + k] - x[3 * j + k]) * (x[3 * i + k] - x[3 * j + k]);
    return sum;
  }

  double value(const double* x) {
    ++values;
    double sum = 0.0;
    std::size_t p = 0;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j, ++p) {
        const double e = (squaredDistance(x, i, j) - target[p]) / target[p];
        sum += e * e;
      }
    return sum;
  }

  void gradient(const double* x, double* g) {
    ++gradients;
    for (int k = 0; k < 3 * n; ++k) g[k] = 0.0;
    std::size_t p = 0;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j, ++p) {
        const double e = (squaredDistance(x, i, j) - target[p]) / target[p];
        // d(e²)/dx_i = 2e · 2(x_i − x_j) / t²: hence the 4.
        const double scale = 4.0 * e / target[p];
        for (int k = 0; k < 3; ++k) {
          const double d = scale * (x[3 * i + k] - x[3 * j + k]);
          g[3 * i + k] += d;
          g[3 * j + k] -= d;
        }
      }
  }

  static int callback(double x[], double* f, double g[], void* state) {
    auto& self = *static_cast<DistanceObjective*>(state);
    *f = self.value(x);
    self.gradient(x, g);
    return 0;
  }

  int n;
  std::vector<double> start, target;
  long values = 0, gradients = 0;
};

void BM_ConjugateGradient(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  double energy = 0.0;
  int iterations = 0;
  long values = 0, gradients = 0;
  for (auto _ : state) {
    DistanceObjective objective(atoms);
    std::vector<double> x = objective.start;
    double rms = 0.0;
    // 1.4901161193847656e-8 is the square root of the double epsilon.
    conformer::forcefield::conjugateGradient(x.data(), 3 * atoms, &iterations, 1e-10, 1e-6, &energy,
                                             &rms, &objective, &objective, 5000,
                                             1.4901161193847656e-8);
    values = objective.values;
    gradients = objective.gradients;
  }
  state.counters["values"] = static_cast<double>(values);
  state.counters["gradients"] = static_cast<double>(gradients);
  state.counters["iterations"] = iterations;
  state.counters["final"] = energy;
}
BENCHMARK(BM_ConjugateGradient)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_Tnc(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  double f = 0.0;
  int nfeval = 0, rc = 0;
  for (auto _ : state) {
    DistanceObjective objective(atoms);
    std::vector<double> x = objective.start, g(x.size());
    rc = conformer::forcefield::tnc(3 * atoms, x.data(), &f, g.data(), &DistanceObjective::callback,
                                    &objective, nullptr, nullptr, nullptr, nullptr, 0, -1, -1, 0.25,
                                    1.0, 1e-6, 0.0, 1e-6, 1e-8, 0.01, -1.0, &nfeval);
  }
  state.counters["evaluations"] = nfeval;
  state.counters["code"] = rc;
  state.counters["final"] = f;
}
BENCHMARK(BM_Tnc)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
