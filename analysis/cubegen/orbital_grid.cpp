#include "analysis/cubegen/orbital_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace cubegen {

namespace {

// Below this a primitive's part of any function is left out: far below the five digits a
// cube file keeps of the largest values.
constexpr double kNegligible = 1e-12;

double doubleFactorial(int n) {
  double r = 1;
  for (int i = n; i > 1; i -= 2) r *= i;
  return r;
}

// One function of a shell: the monomials it sums (one for a Cartesian function).
struct Function {
  std::vector<Monomial> terms;
};

// A shell ready for the grid: primitives with their normalisation folded in, the functions
// in the engine's order, and how far each primitive reaches.
struct PreparedShell {
  double centre[3] = {0, 0, 0};
  int l = 0;
  bool withS = false;
  std::vector<double> exponents, coefficients, sCoefficients;
  std::vector<double> reach2;  // squared distance beyond which the primitive is negligible
  double shellReach = 0;       // the largest reach, bohr
  bool slater = false;
  double zeta = 0, slaterNorm = 0;
  int radialPower = 0;  // r^(n-1-l) of a Slater function
  std::vector<Function> functions;
  int firstFunction = 0;
};

// The squared distance where |d| r^l exp(-a r^2) falls below kNegligible.
double reachSquared(double exponent, double coefficient, int l) {
  const double c = std::abs(coefficient);
  if (c == 0) return 0;
  double r2 = std::max(0.0, std::log(c / kNegligible) / exponent);
  // The r^l factor pushes the edge out; a few fixed-point steps settle it.
  for (int i = 0; i < 4 && l > 0; ++i)
    r2 = std::max(0.0,
                  (std::log(c / kNegligible) + 0.5 * l * std::log(std::max(r2, 1.0))) / exponent);
  return r2;
}

// A Slater shell: N r^(n-1-l) exp(-zeta r) times the unit-norm real harmonic's polynomial.
PreparedShell prepareSlater(const Shell& s, const BasisSet& basis) {
  PreparedShell p;
  p.centre[0] = s.x;
  p.centre[1] = s.y;
  p.centre[2] = s.z;
  p.l = s.l;
  p.slater = true;
  p.zeta = s.zeta;
  p.radialPower = s.n - 1 - s.l;
  double factorial = 1;
  for (int i = 2; i <= 2 * s.n; ++i) factorial *= i;
  p.slaterNorm = std::pow(2 * s.zeta, s.n + 0.5) / std::sqrt(factorial);
  // exp(-zeta r) r^(n-1) N below kNegligible: a few fixed-point steps from the plain exponential.
  double r = std::log(std::max(p.slaterNorm, 1.0) / kNegligible) / s.zeta;
  for (int i = 0; i < 6; ++i)
    r = (std::log(p.slaterNorm / kNegligible) + (s.n - 1) * std::log(std::max(r, 1.0))) / s.zeta;
  p.shellReach = std::max(r, 0.0);
  p.reach2 = {p.shellReach * p.shellReach};
  // The monomials carry the norm of x^l; over the unit sphere that is 4 pi / (2l + 1) times
  // (2l - 1)!! / (2l - 1)!!, so this factor makes each angular part of unit norm there.
  const double harmonic = std::sqrt((2 * s.l + 1) / (4 * std::numbers::pi));
  for (std::vector<Monomial>& f : shellMonomials(s, basis)) {
    for (Monomial& m : f) m.factor *= harmonic;
    p.functions.push_back({std::move(f)});
  }
  return p;
}

std::vector<PreparedShell> prepare(const BasisSet& basis) {
  std::vector<PreparedShell> out;
  int next = 0;
  for (const Shell& s : basis.shells) {
    if (s.slater) {
      if (s.l > 2) throw std::invalid_argument("Slater functions above d are not drawn");
      out.push_back(prepareSlater(s, basis));
      out.back().firstFunction = next;
      next += shellFunctionCount(s);
      continue;
    }
    PreparedShell p;
    p.centre[0] = s.x;
    p.centre[1] = s.y;
    p.centre[2] = s.z;
    p.l = s.l;
    p.withS = s.withS;
    p.exponents = s.exponents;
    p.coefficients = normalisedContraction(s.exponents, s.coefficients, s.l);
    if (s.withS) p.sCoefficients = normalisedContraction(s.exponents, s.sCoefficients, 0);
    for (std::size_t k = 0; k < s.exponents.size(); ++k) {
      double r2 = reachSquared(s.exponents[k], p.coefficients[k], s.l);
      if (s.withS) r2 = std::max(r2, reachSquared(s.exponents[k], p.sCoefficients[k], 0));
      p.reach2.push_back(r2);
      p.shellReach = std::max(p.shellReach, std::sqrt(r2));
    }
    for (std::vector<Monomial>& f : shellMonomials(s, basis)) p.functions.push_back({std::move(f)});
    p.firstFunction = next;
    next += shellFunctionCount(s);
    out.push_back(std::move(p));
  }
  return out;
}

// Clamped before the cast: a centre far off the grid gives an index no int holds.
int firstIndex(double centre, double reach, double origin, double spacing, int count) {
  if (spacing <= 0) return 0;
  const double index = std::floor((centre - reach - origin) / spacing);
  return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(count)));
}

int lastIndex(double centre, double reach, double origin, double spacing, int count) {
  if (spacing <= 0) return count - 1;
  const double index = std::ceil((centre + reach - origin) / spacing);
  return static_cast<int>(std::clamp(index, -1.0, static_cast<double>(count - 1)));
}

}  // namespace

std::vector<double> normalisedContraction(const std::vector<double>& exponents,
                                          const std::vector<double>& coefficients, int l) {
  std::vector<double> d(coefficients.size());
  double norm = 0;
  for (std::size_t i = 0; i < exponents.size(); ++i)
    for (std::size_t j = 0; j < exponents.size(); ++j) {
      const double a = exponents[i], b = exponents[j];
      norm += coefficients[i] * coefficients[j] * std::pow(2 * std::sqrt(a * b) / (a + b), l + 1.5);
    }
  const double scale = norm > 0 ? 1 / std::sqrt(norm) : 0;
  for (std::size_t i = 0; i < exponents.size(); ++i) {
    const double a = exponents[i];
    const double primitive = std::pow(2 * a / std::numbers::pi, 0.75) * std::pow(4 * a, l / 2.0) /
                             std::sqrt(doubleFactorial(2 * l - 1));
    d[i] = coefficients[i] * scale * primitive;
  }
  return d;
}

std::vector<std::vector<Monomial>> shellMonomials(const Shell& s, const BasisSet& basis) {
  if (s.spherical && s.l > 1) return sphericalOrder(s.l, basis.order);
  std::vector<std::vector<Monomial>> out;
  for (const Powers& q : cartesianOrder(s.l, basis.order)) {
    // A unit-norm Cartesian function differs from the x^l one by the ratio of the monomials'
    // norms.
    const double factor =
        basis.unitCartesians
            ? std::sqrt(doubleFactorial(2 * s.l - 1) /
                        (doubleFactorial(2 * q.a - 1) * doubleFactorial(2 * q.b - 1) *
                         doubleFactorial(2 * q.c - 1)))
            : 1.0;
    out.push_back({Monomial{q, factor}});
  }
  return out;
}

std::vector<double> evaluateOnGrid(const BasisSet& basis, const Grid& grid,
                                   const GridRequest& request, void (*progress)(double)) {
  const std::vector<PreparedShell> shells = prepare(basis);
  const int nbf = functionCount(basis);
  for (const std::vector<double>& c : request.orbitals)
    if (static_cast<int>(c.size()) != nbf)
      throw std::invalid_argument("an orbital of " + std::to_string(c.size()) +
                                  " coefficients for " + std::to_string(nbf) + " basis functions");
  const int nx = grid.count[0], ny = grid.count[1], nz = grid.count[2];
  // exp(-a r^2) is the product of one factor per axis, each taken from a table over that axis's
  // points: two products a point instead of an exponential.
  struct AxisFactors {
    std::vector<double> x, y, z;  // primitive k's factor at point i: [k * n + i]
  };
  std::vector<AxisFactors> factors(shells.size());
  for (std::size_t i = 0; i < shells.size(); ++i) {
    const PreparedShell& s = shells[i];
    if (s.slater) continue;
    const auto table = [&](std::vector<double>& t, int axis, int n) {
      t.resize(s.exponents.size() * static_cast<std::size_t>(n));
      for (std::size_t k = 0; k < s.exponents.size(); ++k)
        for (int j = 0; j < n; ++j) {
          const double d = grid.origin[axis] + j * grid.spacing[axis] - s.centre[axis];
          t[k * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)] =
              std::exp(-s.exponents[k] * d * d);
        }
    };
    table(factors[i].x, 0, nx);
    table(factors[i].y, 1, ny);
    table(factors[i].z, 2, nz);
  }
  const std::size_t plane = static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz);
  const std::size_t norb = request.orbitals.size();
  std::vector<double> values(static_cast<std::size_t>(grid.size()), 0.0);
  // One plane of the first axis at a time: every orbital's values over the plane.
  std::vector<double> psi(norb * plane);
  std::vector<double> fvalue;
  double px[9], py[9], pz[9];
  for (int ix = 0; ix < nx; ++ix) {
    std::fill(psi.begin(), psi.end(), 0.0);
    const double x = grid.origin[0] + ix * grid.spacing[0];
    for (std::size_t si = 0; si < shells.size(); ++si) {
      const PreparedShell& s = shells[si];
      const AxisFactors& axis = factors[si];
      const double dx = x - s.centre[0];
      if (std::abs(dx) > s.shellReach) continue;
      const double rest = std::sqrt(s.shellReach * s.shellReach - dx * dx);
      const int y0 = firstIndex(s.centre[1], rest, grid.origin[1], grid.spacing[1], ny);
      const int y1 = lastIndex(s.centre[1], rest, grid.origin[1], grid.spacing[1], ny);
      const std::size_t nf = s.functions.size() + (s.withS ? 1 : 0);
      fvalue.resize(nf);
      for (int iy = y0; iy <= y1; ++iy) {
        const double dy = grid.origin[1] + iy * grid.spacing[1] - s.centre[1];
        const double left = s.shellReach * s.shellReach - dx * dx - dy * dy;
        if (left < 0) continue;
        const double restZ = std::sqrt(left);
        const int z0 = firstIndex(s.centre[2], restZ, grid.origin[2], grid.spacing[2], nz);
        const int z1 = lastIndex(s.centre[2], restZ, grid.origin[2], grid.spacing[2], nz);
        for (int iz = z0; iz <= z1; ++iz) {
          const double dz = grid.origin[2] + iz * grid.spacing[2] - s.centre[2];
          const double r2 = dx * dx + dy * dy + dz * dz;
          double rad = 0, radS = 0;
          bool any = false;
          if (s.slater && r2 <= s.reach2[0]) {
            const double r = std::sqrt(r2);
            rad = s.slaterNorm * std::exp(-s.zeta * r) *
                  (s.radialPower > 0 ? std::pow(r, s.radialPower) : 1.0);
            any = true;
          }
          for (std::size_t k = 0; k < s.exponents.size(); ++k) {
            if (r2 > s.reach2[k]) continue;
            const double e =
                axis.x[k * static_cast<std::size_t>(nx) + static_cast<std::size_t>(ix)] *
                axis.y[k * static_cast<std::size_t>(ny) + static_cast<std::size_t>(iy)] *
                axis.z[k * static_cast<std::size_t>(nz) + static_cast<std::size_t>(iz)];
            rad += s.coefficients[k] * e;
            if (s.withS) radS += s.sCoefficients[k] * e;
            any = true;
          }
          if (!any) continue;
          px[0] = py[0] = pz[0] = 1;
          for (int i = 1; i <= s.l; ++i) {
            px[i] = px[i - 1] * dx;
            py[i] = py[i - 1] * dy;
            pz[i] = pz[i - 1] * dz;
          }
          std::size_t f = 0;
          if (s.withS) fvalue[f++] = radS;
          for (const Function& fn : s.functions) {
            double v = 0;
            for (const Monomial& m : fn.terms) v += m.factor * px[m.p.a] * py[m.p.b] * pz[m.p.c];
            fvalue[f++] = v * rad;
          }
          const std::size_t point =
              static_cast<std::size_t>(iy) * nz + static_cast<std::size_t>(iz);
          for (std::size_t o = 0; o < norb; ++o) {
            const double* c = request.orbitals[o].data() + s.firstFunction;
            double sum = 0;
            for (std::size_t i = 0; i < nf; ++i) sum += c[i] * fvalue[i];
            psi[o * plane + point] += sum;
          }
        }
      }
    }
    double* out = values.data() + static_cast<std::size_t>(ix) * plane;
    if (request.squared) {
      for (std::size_t o = 0; o < norb; ++o) {
        const double w = o < request.weights.size() ? request.weights[o] : 1.0;
        const double* p = psi.data() + o * plane;
        for (std::size_t i = 0; i < plane; ++i) out[i] += w * p[i] * p[i];
      }
    } else if (norb > 0) {
      std::copy(psi.begin(), psi.begin() + static_cast<std::ptrdiff_t>(plane), out);
    }
    if (progress) progress(static_cast<double>(ix + 1) / nx);
  }
  return values;
}

}  // namespace cubegen
