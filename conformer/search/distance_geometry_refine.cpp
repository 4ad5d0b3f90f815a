// The distance-geometry objective and its Polak-Ribiere refinement.
#include <tnt/tnt_array2d.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "conformer/forcefield/line_minimizer.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/search/distance_geometry.h"

namespace molecule {

double DistanceGeometry::violation(const double* x) {
  return violationGradientAndHessian(x, nullptr, nullptr);
}

double DistanceGeometry::violationAndGradient(const double* x, double* gradient) {
  return violationGradientAndHessian(x, gradient, nullptr);
}

namespace {

// The squared distance of two points of d coordinates, summed in coordinate order.
template <unsigned D>
double squaredDistance(const double* a, const double* b, unsigned d) {
  double s = 0.0;
  if constexpr (D != 0) {
#pragma GCC unroll 4
    for (unsigned k = 0; k < D; ++k) s += (b[k] - a[k]) * (b[k] - a[k]);
  } else {
    for (unsigned k = 0; k < d; ++k) s += (b[k] - a[k]) * (b[k] - a[k]);
  }
  return s;
}

// The pair part of the objective; `squared` holds each pair's squared upper and lower bound
// in the loop's order. D fixes the dimension (0: d at run time) so that the distance unrolls;
// the sums keep their order, so every D gives the bits the generic loop gives.
template <unsigned D>
double pairViolation(const double* x, unsigned n, unsigned d, const double* squared,
                     double* gradient, double* hessian) {
  if constexpr (D != 0) d = D;
  double sum = 0.0;
  for (unsigned i = 0; i + 1 < n; ++i) {
    const double* xi = x + std::size_t{i} * d;
    for (unsigned j = i + 1; j < n; ++j, squared += 2) {
      const double* xj = x + std::size_t{j} * d;
      const double s = squaredDistance<D>(xi, xj, d);
      double c;
      // On squared distances: u^2 - s above the upper bound, l^2 - s below the lower.
      if (s > squared[0])
        c = squared[0] - s;
      else if (s < squared[1])
        c = squared[1] - s;
      else
        continue;
      sum += c * c;
      if (gradient)
        for (unsigned k = 0; k < d; ++k) {
          const double delta = xj[k] - xi[k];
          gradient[i * d + k] += 4 * c * delta;
          gradient[j * d + k] -= 4 * c * delta;
        }
      if (hessian)
        for (unsigned k = 0; k < d; ++k)
          for (unsigned q = 0; q < d; ++q) {
            const double h = 8 * (xj[k] - xi[k]) * (xj[q] - xi[q]) - (k == q ? 4 * c : 0.0);
            auto add = [hessian](std::size_t r, std::size_t t, double v) {
              if (r <= t) hessian[t * (t + 1) / 2 + r] += v;
            };
            add(i * d + k, i * d + q, h);
            add(j * d + k, j * d + q, h);
            add(i * d + k, j * d + q, -h);
            add(j * d + k, i * d + q, -h);
          }
    }
  }
  return sum;
}

}  // namespace

void DistanceGeometry::squareBounds() {
  const unsigned n = m_atomCount;
  const TNT::Array2D<double>& bounds = *m_bounds;
  // Two values per pair i < j: the upper bound, then the lower.
  m_squaredBounds.resize(std::size_t{n} * (n > 0 ? n - 1 : 0));
  double* squared = m_squaredBounds.data();
  for (unsigned i = 0; i + 1 < n; ++i)
    for (unsigned j = i + 1; j < n; ++j) {
      *squared++ = bounds[i][j] * bounds[i][j];
      *squared++ = bounds[j][i] * bounds[j][i];
    }
}

double DistanceGeometry::violationGradientAndHessian(const double* x, double* gradient,
                                                     double* hessian) {
  const unsigned n = m_atomCount, d = m_currentDimension;
  if (gradient) std::fill(gradient, gradient + std::size_t{n} * d, 0.0);
  if (!m_molecule || n <= 1) return 0.0;
  // A caller outside refine() may have changed the bounds since the last call.
  if (!m_refining) squareBounds();
  const double* squared = m_squaredBounds.data();
  double sum;
  if (d == 3)
    sum = pairViolation<3>(x, n, d, squared, gradient, hessian);
  else if (d == 4)
    sum = pairViolation<4>(x, n, d, squared, gradient, hessian);
  else
    sum = pairViolation<0>(x, n, d, squared, gradient, hessian);
  for (const auto& constraint : m_constraints) sum += constraint->penalty(x, gradient, hessian);
  return sum;
}

int DistanceGeometry::tncCallback(double x[], double* f, double g[], void* state) {
  *f = static_cast<DistanceGeometry*>(state)->violationAndGradient(x, g);
  return 0;
}

double DistanceGeometry::refine(unsigned dimensions, double ftol, double gtol, int maxIterations) {
  const unsigned n = m_atomCount;
  if (!m_molecule || n == 0) return 0.0;
  const auto& atoms = m_molecule->getAtoms();
  if (n == 1) {
    atoms[0]->setPosition({0, 0, 0});
    return 0.0;
  }
  // No more dimensions than the embedding found positive eigenvalues for.
  const unsigned d = std::min(dimensions, m_maximumDimension);
  m_currentDimension = d;
  // The bounds stay as they are through the refinement: squared once, not on every call.
  squareBounds();
  m_refining = true;
  const int size = static_cast<int>(n * d);
  TNT::Array2D<double>& coordinates = *m_coordinates;
  std::vector<double> x(size), xi(size), g(size), h(size);
  // The embedding's leading axes sit in the last columns.
  for (unsigned i = 0; i < n; ++i)
    for (unsigned k = 0; k < d; ++k) x[i * d + k] = coordinates[i][n - 1 - k];

  double fp = violationAndGradient(x.data(), xi.data());
  for (int j = 0; j < size; ++j) g[j] = h[j] = xi[j] = -xi[j];
  LineMinimizer<DistanceGeometry> line(size);
  double result = 0.0;
  for (int iteration = 1; maxIterations < 0 || iteration <= maxIterations; ++iteration) {
    // From the second search on, fp is what the last search returned for the point it left
    // in x. The start's value came with its gradient, whose penalties need not give the bits
    // the value alone gives, so the first search evaluates it itself.
    const double fret = iteration == 1 ? line.minimize(x.data(), xi.data(), this)
                                       : line.minimize(x.data(), xi.data(), this, fp);
    result = fret;
    if (ftol >= 0 && 2 * std::fabs(fret - fp) <=
                         ftol * (std::fabs(fret) + std::fabs(fp) + 1.4901161193847656e-08))
      break;
    violationAndGradient(x.data(), xi.data());
    // The RMS test and the denominator read g, the negated gradient from before this line
    // search: the textbook Polak-Ribiere, unlike conjugateGradient's.
    const double norm = enorm(size, g.data());
    const double gg = norm * norm;
    if (gg == 0.0 || (gtol >= 0 && std::sqrt(gg / size) <= gtol)) break;
    double dgg = 0.0;
    for (int j = 0; j < size; ++j) dgg += xi[j] * (xi[j] + g[j]);
    const double gamma = dgg / gg;
    for (int j = 0; j < size; ++j) {
      g[j] = -xi[j];
      h[j] = xi[j] = g[j] + gamma * h[j];
    }
    fp = fret;
  }

  m_refining = false;
  const unsigned kept = std::min(d, 3u);
  for (unsigned i = 0; i < n; ++i) {
    // In zero dimensions the positions stay; a non-finite result puts back the embedding's.
    if (std::isfinite(result) && d == 0) break;
    double p[3] = {0, 0, 0};
    for (unsigned k = 0; k < kept; ++k) {
      if (std::isfinite(result)) {
        p[k] = x[i * d + k];
        coordinates[i][n - 1 - k] = p[k];
      } else {
        p[k] = coordinates[i][n - 1 - k];
      }
    }
    atoms[i]->setPosition({p[0], p[1], p[2]});
  }
  m_molecule->moveCentroidTo({0, 0, 0});
  return result;
}

double DistanceGeometry::refineWithDefaults(unsigned dimensions) {
  return refine(dimensions, -1.0, 0.01, 500);
}

bool DistanceGeometry::generate(Molecule* m) {
  if (!m || !setMolecule(m)) return false;
  if (m_atomCount == 0) return true;
  embed();
  // Four dimensions first when the embedding has them, where atoms can still pass each other,
  // then three.
  m_currentDimension = std::min(m_maximumDimension, 4u);
  refineWithDefaults(m_currentDimension);
  if (m_currentDimension > 3) {
    m_currentDimension = 3;
    refineWithDefaults(3);
  }
  clear();
  return true;
}

}  // namespace molecule
