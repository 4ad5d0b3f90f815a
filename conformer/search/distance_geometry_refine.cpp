// The distance-geometry objective and its Polak-Ribiere refinement.
#include <tnt/tnt_array2d.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "conformer/forcefield/line_minimizer.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/search/distance_geometry.h"
#include "conformer/search/distance_geometry_lanes.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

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

// Each pair's squared distance along a line, |p + t q|^2 = p.p + t (2 p.q + t q.q) for the
// pair's difference p and its change q, kept as the coefficients the objective along the line
// reads. D fixes the dimension as in pairViolation (0: d at run time), with the same sums.
struct LinePairs {
  const double *origin, *direction, *upperSquared, *lowerSquared;
  double *upper, *lower, *b, *c;

  template <unsigned D>
  void fill(unsigned n, unsigned d) const {
    if constexpr (D != 0) d = D;
    std::size_t pair = 0;
    for (unsigned i = 0; i + 1 < n; ++i)
      for (unsigned j = i + 1; j < n; ++j, ++pair) {
        double pp = 0.0, pq = 0.0, qq = 0.0;
#pragma GCC unroll 4
        for (unsigned k = 0; k < d; ++k) {
          const double p = origin[j * d + k] - origin[i * d + k];
          const double q = direction[j * d + k] - direction[i * d + k];
          pp += p * p;
          pq += p * q;
          qq += q * q;
        }
        upper[pair] = upperSquared[pair] - pp;
        lower[pair] = lowerSquared[pair] - pp;
        b[pair] = 2.0 * pq;
        c[pair] = qq;
      }
  }
};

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

void DistanceGeometry::beginLine(const double* origin, const double* direction) {
  const unsigned n = m_atomCount, d = m_currentDimension;
  const std::size_t size = std::size_t{n} * d;
  if (!m_refining) {
    squareBounds();
    m_constraintsSorted = false;
  }
  if (!m_constraintsSorted) {
    m_lineAngles.clear();
    m_lineVolumes.clear();
    m_pointConstraints.clear();
    for (const auto& constraint : m_constraints) {
      if (const auto* angle = dynamic_cast<const AngleConstraint*>(constraint.get()))
        m_lineAngles.push_back({{}, {}, {}, angle});
      else if (const auto* volume = dynamic_cast<const VolumeConstraint*>(constraint.get()))
        m_lineVolumes.push_back({{}, volume});
      else
        m_pointConstraints.push_back(constraint.get());
    }
    const std::size_t pairs = m_squaredBounds.size() / 2;
    m_upperSquared.resize(pairs);
    m_lowerSquared.resize(pairs);
    for (std::size_t k = 0; k < pairs; ++k) {
      m_upperSquared[k] = m_squaredBounds[2 * k];
      m_lowerSquared[k] = m_squaredBounds[2 * k + 1];
    }
    m_constraintsSorted = m_refining;
  }
  // Only the constraints without a line form need the line's points.
  if (!m_pointConstraints.empty()) {
    m_lineOrigin.assign(origin, origin + size);
    m_lineDirection.assign(direction, direction + size);
    m_linePoint.resize(size);
  }
  const std::size_t pairs = n > 1 ? std::size_t{n} * (n - 1) / 2 : 0;
  m_lineUpper.resize(pairs);
  m_lineLower.resize(pairs);
  m_lineB.resize(pairs);
  m_lineC.resize(pairs);
  LinePairs linePairs{origin,
                      direction,
                      m_upperSquared.data(),
                      m_lowerSquared.data(),
                      m_lineUpper.data(),
                      m_lineLower.data(),
                      m_lineB.data(),
                      m_lineC.data()};
  if (d == 3)
    linePairs.fill<3>(n, d);
  else if (d == 4)
    linePairs.fill<4>(n, d);
  else
    linePairs.fill<0>(n, d);
  // The angles read the first three coordinates only, and none while there are fewer.
  if (d < 3) return;
  const auto coefficients = [](const double* p, const double* q, const double* r, const double* s,
                               double* out) {
    double pr = 0.0, ps = 0.0, qr = 0.0, qs = 0.0;
    for (int k = 0; k < 3; ++k) {
      pr += p[k] * r[k];
      ps += p[k] * s[k];
      qr += q[k] * r[k];
      qs += q[k] * s[k];
    }
    out[0] = pr;
    out[1] = ps + qr;
    out[2] = qs;
  };
  for (LineAngle& line : m_lineAngles) {
    const AngleConstraint& a = *line.constraint;
    double u[3], du[3], v[3], dv[3];
    for (unsigned k = 0; k < 3; ++k) {
      const std::size_t c = std::size_t(a.centre) * d + k;
      u[k] = origin[std::size_t(a.first) * d + k] - origin[c];
      du[k] = direction[std::size_t(a.first) * d + k] - direction[c];
      v[k] = origin[std::size_t(a.second) * d + k] - origin[c];
      dv[k] = direction[std::size_t(a.second) * d + k] - direction[c];
    }
    coefficients(u, du, u, du, line.uu);
    coefficients(v, dv, v, dv, line.vv);
    coefficients(u, du, v, dv, line.uv);
  }
  m_lineAnglePairs.resize(m_lineAngles.size() / 2);
  for (std::size_t p = 0; p < m_lineAnglePairs.size(); ++p) {
    LineAnglePair& two = m_lineAnglePairs[p];
    for (std::size_t lane = 0; lane < 2; ++lane) {
      const LineAngle& line = m_lineAngles[2 * p + lane];
      for (std::size_t k = 0; k < 3; ++k) {
        two.uu[k][lane] = line.uu[k];
        two.vv[k][lane] = line.vv[k];
        two.uv[k][lane] = line.uv[k];
      }
      two.k[lane] = line.constraint->k;
      two.target[lane] = line.constraint->targetAngle;
      two.linear[lane] = line.constraint->linear ? 1.0 : 0.0;
    }
  }
  using Vector = std::array<double, 3>;
  const auto cross = [](const Vector& x, const Vector& y) {
    return Vector{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  };
  const auto dot = [](const Vector& x, const Vector& y) {
    return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
  };
  for (LineVolume& line : m_lineVolumes) {
    const VolumeConstraint& volume = *line.constraint;
    // (p1 + t q1) . ((p2 + t q2) x (p3 + t q3)) for the three neighbours' offsets p from the
    // centre and their changes q.
    std::array<Vector, 3> p{}, q{};
    const int neighbours[3] = {volume.n1, volume.n2, volume.n3};
    for (int i = 0; i < 3; ++i)
      for (unsigned k = 0; k < 3; ++k) {
        const std::size_t c = std::size_t(volume.centre) * d + k;
        const std::size_t a = std::size_t(neighbours[i]) * d + k;
        p[i][k] = origin[a] - origin[c];
        q[i][k] = direction[a] - direction[c];
      }
    const Vector pp = cross(p[1], p[2]), qq = cross(q[1], q[2]);
    const Vector pq = cross(p[1], q[2]), qp = cross(q[1], p[2]);
    const Vector mixed{pq[0] + qp[0], pq[1] + qp[1], pq[2] + qp[2]};
    line.v[0] = dot(p[0], pp);
    line.v[1] = dot(q[0], pp) + dot(p[0], mixed);
    line.v[2] = dot(q[0], mixed) + dot(p[0], qq);
    line.v[3] = dot(q[0], qq);
  }
}

double DistanceGeometry::valueAlong(double t) {
  const unsigned n = m_atomCount, d = m_currentDimension;
  if (!m_molecule || n <= 1) return 0.0;
  const std::size_t pairs = m_lineB.size();
  const double *upper = m_lineUpper.data(), *lower = m_lineLower.data();
  const double *b = m_lineB.data(), *c = m_lineC.data();
  // The blocks of four by the widest registers the processor has, each way with the same
  // sums as the plain loop; the tail into the first sum.
  double sums[4] = {0.0, 0.0, 0.0, 0.0};
  const std::size_t blocks = pairs / 4;
#if defined(QV_PAIR_SUMS_AVX)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx)
    pairSumsAlongAvx(upper, lower, b, c, blocks, t, sums);
  else
#endif
    pairSumsAlong(upper, lower, b, c, blocks, t, sums);
  for (std::size_t k = 4 * blocks; k < pairs; ++k)
    sums[0] += pairTermAlong(upper, lower, b, c, k, t);
  double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  if (d >= 3) {
    std::size_t next = 0;
#if defined(__SSE2__)
    // Four or two angles at a time, then added one by one in the angles' order.
    std::size_t p = 0;
#if defined(QV_PAIR_SUMS_AVX)
    if (avx)
      for (; p + 1 < m_lineAnglePairs.size(); p += 2) {
        double terms[4];
        angleTermsAlongWide(m_lineAnglePairs[p], m_lineAnglePairs[p + 1], t, terms);
        for (const double term : terms) sum += term;
      }
#endif
    for (; p < m_lineAnglePairs.size(); ++p) {
      double terms[2];
      _mm_storeu_pd(terms, angleTermsAlong(m_lineAnglePairs[p], t));
      sum += terms[0];
      sum += terms[1];
    }
    next = 2 * m_lineAnglePairs.size();
#endif
    for (; next < m_lineAngles.size(); ++next) sum += angleTermAlong(m_lineAngles[next], t);
  }
  if (d >= 3)
    for (const LineVolume& line : m_lineVolumes) {
      const double v = line.v[0] + t * (line.v[1] + t * (line.v[2] + t * line.v[3]));
      // As the constraint on coordinates: a volume that is not finite adds nothing.
      if (!std::isfinite(v)) continue;
      const double above = std::max(0.0, v - line.constraint->upper);
      const double below = std::max(0.0, line.constraint->lower - v);
      sum += above * above + below * below;
    }
  if (!m_pointConstraints.empty()) {
    const std::size_t size = m_linePoint.size();
    for (std::size_t j = 0; j < size; ++j)
      m_linePoint[j] = m_lineOrigin[j] + t * m_lineDirection[j];
    for (Constraint* constraint : m_pointConstraints)
      sum += constraint->penalty(m_linePoint.data(), nullptr, nullptr);
  }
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
  m_constraintsSorted = false;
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

}  // namespace conformer::search
