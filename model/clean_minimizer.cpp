#include "model/clean_minimizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// Two and four doubles side by side, for the dense minimiser's n^2 passes, which the compiler
// does not vectorise by itself.
using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));

Pair pairAt(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The dot product of n values in four running sums, so that the additions overlap: lanes of
// one Quad, or of two Pairs, which add in the same order, so both give the same sum.
[[gnu::target("avx")]] double rowDotWide(const double* a, const double* b, std::size_t n) {
  Quad s{0.0, 0.0, 0.0, 0.0};
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    // Loaded in place: a function handing a Quad back would need AVX around it too.
    Quad x, y;
    std::memcpy(&x, a + j, sizeof x);
    std::memcpy(&y, b + j, sizeof y);
    s += x * y;
  }
  double sum = (s[0] + s[2]) + (s[1] + s[3]);
  for (; j < n; ++j) sum += a[j] * b[j];
  return sum;
}

double rowDotNarrow(const double* a, const double* b, std::size_t n) {
  Pair s0{0.0, 0.0}, s1{0.0, 0.0};
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    s0 += pairAt(a + j) * pairAt(b + j);
    s1 += pairAt(a + j + 2) * pairAt(b + j + 2);
  }
  double sum = (s0[0] + s1[0]) + (s0[1] + s1[1]);
  for (; j < n; ++j) sum += a[j] * b[j];
  return sum;
}

// row += p s + q t + r u, entry by entry (AVX without fused multiply-adds: the same numbers).
[[gnu::target("avx")]] void addToRowWide(double* row, double p, const double* s, double q,
                                         const double* t, double r, const double* u,
                                         std::size_t n) {
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    Quad x, sj, tj, uj;
    std::memcpy(&x, row + j, sizeof x);
    std::memcpy(&sj, s + j, sizeof sj);
    std::memcpy(&tj, t + j, sizeof tj);
    std::memcpy(&uj, u + j, sizeof uj);
    x += p * sj + q * tj + r * uj;
    std::memcpy(row + j, &x, sizeof x);
  }
  for (; j < n; ++j) row[j] += p * s[j] + q * t[j] + r * u[j];
}

void addToRowNarrow(double* row, double p, const double* s, double q, const double* t, double r,
                    const double* u, std::size_t n) {
  std::size_t j = 0;
  for (; j + 2 <= n; j += 2) {
    const Pair sum = pairAt(row + j) + (p * pairAt(s + j) + q * pairAt(t + j) + r * pairAt(u + j));
    std::memcpy(row + j, &sum, sizeof sum);
  }
  for (; j < n; ++j) row[j] += p * s[j] + q * t[j] + r * u[j];
}

bool hasAvx() {
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
}

double rowDot(const double* a, const double* b, std::size_t n) {
  return hasAvx() ? rowDotWide(a, b, n) : rowDotNarrow(a, b, n);
}

void addToRow(double* row, double p, const double* s, double q, const double* t, double r,
              const double* u, std::size_t n) {
  if (hasAvx())
    addToRowWide(row, p, s, q, t, r, u, n);
  else
    addToRowNarrow(row, p, s, q, t, r, u, n);
}

// The factor the dense minimiser scales the gradient by, as RDKit scales its MMFF gradient for
// its minimiser: 0.1, and when the largest scaled component is still above 10, a further factor
// from 0.1 halved until that component times it is 10 or less. The largest component is taken
// with its sign, not its size, as RDKit takes it: the scale sets the length of the steps, so a
// scale other than RDKit's sends a strained start down another path than RDKit's from the
// same coordinates, and from such a start the path decides which minimum is reached. It makes
// the identity a first inverse Hessian whose steps a far-off start cannot overshoot.
double gradientScale(const std::vector<double>& g) {
  constexpr double kScale = 0.1, kLargest = 10.0;
  double largest = -std::numeric_limits<double>::infinity();
  for (const double v : g) largest = std::max(largest, kScale * v);
  if (!(largest > kLargest)) return kScale;
  double further = kScale;
  while (largest * further > kLargest) further *= 0.5;
  return kScale * further;
}

// BFGS with the whole inverse Hessian, from the identity on the scaled gradient, and a
// backtracking line search by quadratic and cubic models (Numerical Recipes' quasi-Newton
// method, which RDKit's MMFF minimisation runs too): on a small molecule a third of the steps
// L-BFGS takes. From x with its energy e and gradient g, which it leaves at the last point
// taken.
void denseSteps(const EnergyFunction& energy, const EnergyOnlyFunction& energyAlone,
                std::vector<double>& x, std::vector<double>& g, double& e,
                const std::vector<bool>& fixed, const MinimizeOptions& options,
                const std::function<bool(int)>& progress, MinimizeResult& result) {
  // Armijo's fraction of the slope; the line search's smallest step relative to the
  // coordinates; the step below which the minimisation has converged (RDKit's 4 times 3e-8);
  // and the least curvature s.y, relative to |s| |y|, that updates the inverse Hessian.
  constexpr double kDecrease = 1e-4;
  constexpr double kLeastMove = 1e-7;
  constexpr double kSmallestStep = 1.2e-7;
  constexpr double kCurvature = 3e-8;
  const std::size_t n = x.size();
  double scale = gradientScale(g);
  std::vector<double> h(n * n, 0.0), gs(n), d(n), trial(n), trialG, hy(n), y(n), s(n), u(n);
  double length = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    h[i * n + i] = 1.0;
    gs[i] = scale * g[i];
    d[i] = -gs[i];
    length += x[i] * x[i];
  }
  const double maxStep = 100.0 * std::max(std::sqrt(length), static_cast<double>(n));
  for (result.iterations = 0; result.iterations < options.maxIterations;) {
    ++result.iterations;
    clearFixed(d, fixed);
    const double norm = std::sqrt(dotOf(d, d));
    if (norm > maxStep)
      for (double& v : d) v *= maxStep / norm;
    // No bound on the atoms' steps beyond the whole step's length, as in RDKit's method: the
    // scaled gradient keeps the first steps short, and a bound of its own would part this
    // path from RDKit's from the same start.
    const double slope = dotOf(d, gs);
    if (!(slope < 0.0)) {
      // Not downhill: start again from the scaled gradient.
      std::fill(h.begin(), h.end(), 0.0);
      for (std::size_t i = 0; i < n; ++i) {
        h[i * n + i] = 1.0;
        d[i] = -gs[i];
      }
      if (!(dotOf(d, gs) < 0.0)) {
        result.converged = true;
        break;
      }
      continue;
    }
    double test = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      test = std::max(test, std::fabs(d[i]) / std::max(std::fabs(x[i]), 1.0));
    const double leastT = kLeastMove / test;
    double t = 1.0, previousT = 0.0, previousE = 0.0, trialE = e;
    bool accepted = false;
    for (int tries = 0; tries < 1000 && t >= leastT; ++tries) {
      for (std::size_t i = 0; i < n; ++i) trial[i] = x[i] + t * d[i];
      // Half of the trial points are turned down; only the one taken needs its gradient.
      trialE = energyAlone ? energyAlone(trial) : energy(trial, trialG);
      if (std::isfinite(trialE) && trialE - e <= kDecrease * t * slope) {
        if (energyAlone) trialE = energy(trial, trialG);
        if (std::isfinite(trialE) && allFinite(trialG) && trialE - e <= kDecrease * t * slope) {
          accepted = true;
          break;
        }
      }
      double next = 0.5 * t;
      if (std::isfinite(trialE)) {
        if (tries == 0) {
          next = -slope / (2.0 * (trialE - e - slope));
        } else {
          const double r1 = trialE - e - t * slope, r2 = previousE - e - previousT * slope;
          const double a = (r1 / (t * t) - r2 / (previousT * previousT)) / (t - previousT);
          const double b =
              (-previousT * r1 / (t * t) + t * r2 / (previousT * previousT)) / (t - previousT);
          if (a == 0.0) {
            next = -slope / (2.0 * b);
          } else {
            const double disc = b * b - 3.0 * a * slope;
            if (disc < 0.0)
              next = 0.5 * t;
            else if (b <= 0.0)
              next = (-b + std::sqrt(disc)) / (3.0 * a);
            else
              next = -slope / (b + std::sqrt(disc));
          }
          next = std::min(next, 0.5 * t);
        }
      }
      previousT = t;
      previousE = trialE;
      t = std::max(next, 0.1 * t);
    }
    if (!accepted) {
      // No lower point along the direction: as converged as this method gets.
      result.converged = gradientMeasure(g, x, e, options) < 100 * options.gradientTolerance;
      break;
    }
    clearFixed(trialG, fixed);
    for (std::size_t i = 0; i < n; ++i) s[i] = trial[i] - x[i];
    const double moved = largestRelativeStep(x, trial);
    std::swap(x, trial);
    std::swap(g, trialG);
    e = trialE;
    if (progress && !progress(result.iterations)) break;
    if (moved < kSmallestStep || gradientMeasure(g, x, e, options) < options.gradientTolerance) {
      result.converged = true;
      break;
    }
    scale = gradientScale(g);
    for (std::size_t i = 0; i < n; ++i) {
      const double scaled = scale * g[i];
      y[i] = scaled - gs[i];
      gs[i] = scaled;
    }
    double sy = 0.0, yhy = 0.0, yy = 0.0, ss = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      hy[i] = rowDot(&h[i * n], y.data(), n);
      sy += y[i] * s[i];
      yhy += y[i] * hy[i];
      yy += y[i] * y[i];
      ss += s[i] * s[i];
    }
    const bool update = sy > std::sqrt(kCurvature * yy * ss);
    const double a = update ? 1.0 / sy : 0.0, b = update ? 1.0 / yhy : 0.0;
    for (std::size_t i = 0; i < n; ++i) u[i] = a * s[i] - b * hy[i];
    // Row by row: the update, then the row's share of the next direction.
    for (std::size_t i = 0; i < n; ++i) {
      double* row = &h[i * n];
      if (update) addToRow(row, a * s[i], s.data(), -b * hy[i], hy.data(), yhy * u[i], u.data(), n);
      d[i] = -rowDot(row, gs.data(), n);
    }
  }
}

}  // namespace

MinimizeResult minimizeEnergy(const EnergyFunction& energy, std::vector<double>& x,
                              const std::vector<bool>& fixed, const MinimizeOptions& options,
                              const std::function<bool(int)>& progress) {
  return minimizeEnergy(energy, EnergyOnlyFunction(), x, fixed, options, progress);
}

MinimizeResult minimizeEnergy(const EnergyFunction& energy, const EnergyOnlyFunction& energyAlone,
                              std::vector<double>& x, const std::vector<bool>& fixed,
                              const MinimizeOptions& options,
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
  const auto finish = [&] {
    // A run that went to infinity leaves the start coordinates in place.
    if (!allFinite(x)) {
      x = start;
      return result;
    }
    result.ok = true;
    result.energy = e;
    return result;
  };
  if (n <= 3 * options.denseAtoms) {
    denseSteps(energy, energyAlone, x, g, e, fixed, options, progress, result);
    return finish();
  }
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
  return finish();
}

}  // namespace model
