#include "analysis/cubegen/gaussian_integrals.h"

#include <jama/jama_eig.h>
#include <tnt/tnt_array2d.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>

namespace cubegen {

namespace {

// Tabulated F_n(t) below kTableEnd, with a Taylor step from the nearest point; above it the
// asymptotic form, whose neglected exp(-t) is far below a double's resolution of F_n.
constexpr int kMaxOrder = 16;
constexpr int kTaylorTerms = 7;
constexpr double kTableStep = 0.05;
constexpr double kTableEnd = 40.0;
constexpr int kTablePoints = static_cast<int>(kTableEnd / kTableStep) + 2;
constexpr int kTableOrders = kMaxOrder + kTaylorTerms + 1;

// F_m(t) = exp(-t) sum_k (2t)^k / ((2m + 1)(2m + 3) ... (2m + 2k + 1)), which converges for
// every t; slow for large t, so only the table is made this way.
double boysBySeries(int m, double t) {
  double term = 1.0 / (2 * m + 1), sum = term;
  for (int k = 1; k < 1000 && term > 1e-17 * sum; ++k) {
    term *= 2 * t / (2 * m + 2 * k + 1);
    sum += term;
  }
  return std::exp(-t) * sum;
}

const std::vector<double>& boysTable() {
  static const std::vector<double> table = [] {
    // F_m at each point, then exp(-t) at each point after them all.
    std::vector<double> t(static_cast<std::size_t>(kTablePoints * (kTableOrders + 1)));
    for (int i = 0; i < kTablePoints; ++i) {
      for (int m = 0; m < kTableOrders; ++m)
        t[static_cast<std::size_t>(i * kTableOrders + m)] = boysBySeries(m, i * kTableStep);
      t[static_cast<std::size_t>(kTablePoints * kTableOrders + i)] = std::exp(-i * kTableStep);
    }
    return t;
  }();
  return table;
}

// A Gaussian shell's part of one angular momentum: primitives with their normalisation in
// the coefficients, the functions as monomials with the index of the first.
struct Part {
  double centre[3] = {0, 0, 0};
  int l = 0;
  std::vector<double> exponents, coefficients;
  std::vector<std::vector<Monomial>> functions;
  int first = 0;
};

std::vector<Part> partsOf(const BasisSet& basis) {
  std::vector<Part> parts;
  int next = 0;
  for (const Shell& s : basis.shells) {
    if (s.slater) throw std::invalid_argument("Slater functions have no Gaussian integrals here");
    Part p;
    p.centre[0] = s.x;
    p.centre[1] = s.y;
    p.centre[2] = s.z;
    p.exponents = s.exponents;
    if (s.withS) {
      Part sp = p;
      sp.l = 0;
      sp.coefficients = normalisedContraction(s.exponents, s.sCoefficients, 0);
      sp.functions = {{Monomial{{0, 0, 0}, 1.0}}};
      sp.first = next;
      parts.push_back(std::move(sp));
    }
    p.l = s.l;
    p.coefficients = normalisedContraction(s.exponents, s.coefficients, s.l);
    p.functions = shellMonomials(s, basis);
    p.first = next + (s.withS ? 1 : 0);
    parts.push_back(std::move(p));
    next += shellFunctionCount(s);
  }
  return parts;
}

// The place of x^a y^b z^c among the Cartesian monomials of degree a + b + c.
int cartesianIndex(const Powers& q) {
  const int l = q.a + q.b + q.c;
  return (l - q.a) * (l - q.a + 1) / 2 + (l - q.a - q.b);
}

std::vector<Powers> cartesians(int l) {
  std::vector<Powers> v;
  for (int a = l; a >= 0; --a)
    for (int b = l - a; b >= 0; --b) v.push_back({a, b, l - a - b});
  return v;
}

// Hermite expansion coefficients along one axis of the product of x_A^i exp(-a x_A^2) and
// x_B^j exp(-b x_B^2): e[(i * (lb + 1) + j) * (la + lb + 1) + t].
struct Hermite {
  int la = 0, lb = 0;
  std::vector<double> e;
  double at(int i, int j, int t) const {
    return e[static_cast<std::size_t>((i * (lb + 1) + j) * (la + lb + 1) + t)];
  }
};

Hermite hermite(int la, int lb, double a, double b, double xa, double xb) {
  Hermite h;
  h.la = la;
  h.lb = lb;
  const int nt = la + lb + 1;
  h.e.assign(static_cast<std::size_t>((la + 1) * (lb + 1) * nt), 0.0);
  const double p = a + b, mu = a * b / p, xab = xa - xb;
  const double xp = (a * xa + b * xb) / p, xpa = xp - xa, xpb = xp - xb;
  const auto ref = [&](int i, int j, int t) -> double& {
    return h.e[static_cast<std::size_t>((i * (lb + 1) + j) * nt + t)];
  };
  const auto get = [&](int i, int j, int t) {
    return t < 0 || t > i + j ? 0.0 : h.e[static_cast<std::size_t>((i * (lb + 1) + j) * nt + t)];
  };
  ref(0, 0, 0) = std::exp(-mu * xab * xab);
  for (int i = 0; i <= la; ++i)
    for (int j = 0; j <= lb; ++j) {
      if (i == 0 && j == 0) continue;
      for (int t = 0; t <= i + j; ++t) {
        if (i > 0)
          ref(i, j, t) = get(i - 1, j, t - 1) / (2 * p) + xpa * get(i - 1, j, t) +
                         (t + 1) * get(i - 1, j, t + 1);
        else
          ref(i, j, t) = get(i, j - 1, t - 1) / (2 * p) + xpb * get(i, j - 1, t) +
                         (t + 1) * get(i, j - 1, t + 1);
      }
    }
  return h;
}

// The three axes' coefficients of primitives of exponents ea and eb of parts a and b.
std::array<Hermite, 3> hermiteOfPair(const Part& a, const Part& b, double ea, double eb) {
  return {hermite(a.l, b.l, ea, eb, a.centre[0], b.centre[0]),
          hermite(a.l, b.l, ea, eb, a.centre[1], b.centre[1]),
          hermite(a.l, b.l, ea, eb, a.centre[2], b.centre[2])};
}

// One pair of primitives with the density folded in: the potential it makes at C is
// -sum h[t, u, v] R(t, u, v) of the pair's exponent and P - C.
struct PrimitivePair {
  double p = 0;
  double centre[3] = {0, 0, 0};
  int l = 0;  // la + lb
  std::vector<std::array<int, 3>> tuv;
  std::vector<double> h;
};

// R(n; t, u, v) for n + t + u + v <= l, flat: [((n * (l+1) + t) * (l+1) + u) * (l+1) + v].
void hermiteCoulomb(int l, double p, const double pc[3], std::vector<double>& boys,
                    std::vector<double>& r) {
  const int s = l + 1;
  const auto at = [s](int n, int t, int u, int v) {
    return static_cast<std::size_t>(((n * s + t) * s + u) * s + v);
  };
  r.resize(static_cast<std::size_t>(s * s * s * s));
  boys.resize(static_cast<std::size_t>(s));
  boysFunction(p * (pc[0] * pc[0] + pc[1] * pc[1] + pc[2] * pc[2]), boys);
  double factor = 1;
  for (int n = 0; n <= l; ++n) {
    r[at(n, 0, 0, 0)] = factor * boys[static_cast<std::size_t>(n)];
    factor *= -2 * p;
  }
  for (int n = l - 1; n >= 0; --n)
    for (int t = 0; t <= l - n; ++t)
      for (int u = 0; u <= l - n - t; ++u)
        for (int v = 0; v <= l - n - t - u; ++v) {
          if (t + u + v == 0) continue;
          double value;
          if (t > 0)
            value = (t > 1 ? (t - 1) * r[at(n + 1, t - 2, u, v)] : 0.0) +
                    pc[0] * r[at(n + 1, t - 1, u, v)];
          else if (u > 0)
            value = (u > 1 ? (u - 1) * r[at(n + 1, t, u - 2, v)] : 0.0) +
                    pc[1] * r[at(n + 1, t, u - 1, v)];
          else
            value = (v > 1 ? (v - 1) * r[at(n + 1, t, u, v - 2)] : 0.0) +
                    pc[2] * r[at(n + 1, t, u, v - 1)];
          r[at(n, t, u, v)] = value;
        }
}

// Below this a pair's part of the potential at any point is left out (hartree / e).
constexpr double kNegligiblePotential = 1e-11;

}  // namespace

void boysFunction(double t, std::vector<double>& values) {
  const int top = static_cast<int>(values.size()) - 1;
  if (top < 0) return;
  if (top > kMaxOrder) throw std::invalid_argument("Boys function above order 16");
  if (t >= kTableEnd) {
    values[0] = 0.5 * std::sqrt(std::numbers::pi / t);
    for (int n = 1; n <= top; ++n)
      values[static_cast<std::size_t>(n)] =
          values[static_cast<std::size_t>(n - 1)] * (2 * n - 1) / (2 * t);
    return;
  }
  const std::vector<double>& table = boysTable();
  const int i = static_cast<int>(std::lround(t / kTableStep));
  const double d = t - i * kTableStep;
  const double* f = table.data() + static_cast<std::ptrdiff_t>(i * kTableOrders);
  // F_top by its Taylor series, dF_n/dt = -F_(n+1); the lower orders by the downward
  // recursion, which is stable.
  double sum = 0, step = 1;
  for (int k = 0; k < kTaylorTerms; ++k) {
    sum += f[top + k] * step;
    step *= -d / (k + 1);
  }
  values[static_cast<std::size_t>(top)] = sum;
  if (top == 0) return;
  // exp(-t) from the table's point and a short series for the step, |d| <= 0.025.
  const double e =
      table[static_cast<std::size_t>(kTablePoints * kTableOrders) + static_cast<std::size_t>(i)] *
      (1 - d * (1 - d / 2 * (1 - d / 3 * (1 - d / 4 * (1 - d / 5)))));
  for (int n = top; n > 0; --n)
    values[static_cast<std::size_t>(n - 1)] =
        (2 * t * values[static_cast<std::size_t>(n)] + e) / (2 * n - 1);
}

std::vector<double> overlapMatrix(const BasisSet& basis) {
  const std::vector<Part> parts = partsOf(basis);
  const std::size_t n = static_cast<std::size_t>(functionCount(basis));
  std::vector<double> s(n * n, 0.0);
  for (const Part& a : parts)
    for (const Part& b : parts) {
      for (std::size_t i = 0; i < a.exponents.size(); ++i)
        for (std::size_t j = 0; j < b.exponents.size(); ++j) {
          const double ea = a.exponents[i], eb = b.exponents[j], p = ea + eb;
          const auto [hx, hy, hz] = hermiteOfPair(a, b, ea, eb);
          const double w =
              a.coefficients[i] * b.coefficients[j] * std::pow(std::numbers::pi / p, 1.5);
          for (std::size_t fa = 0; fa < a.functions.size(); ++fa)
            for (std::size_t fb = 0; fb < b.functions.size(); ++fb) {
              double v = 0;
              for (const Monomial& ma : a.functions[fa])
                for (const Monomial& mb : b.functions[fb])
                  v += ma.factor * mb.factor * hx.at(ma.p.a, mb.p.a, 0) * hy.at(ma.p.b, mb.p.b, 0) *
                       hz.at(ma.p.c, mb.p.c, 0);
              s[(static_cast<std::size_t>(a.first) + fa) * n + static_cast<std::size_t>(b.first) +
                fb] += w * v;
            }
        }
    }
  return s;
}

std::vector<double> potentialOnGrid(const BasisSet& basis, const std::vector<double>& density,
                                    const std::vector<PointCharge>& nuclei, const Grid& grid,
                                    void (*progress)(double)) {
  const std::vector<Part> parts = partsOf(basis);
  const std::size_t n = static_cast<std::size_t>(functionCount(basis));
  if (density.size() != n * n)
    throw std::invalid_argument("a density matrix of " + std::to_string(density.size()) +
                                " elements for " + std::to_string(n) + " basis functions");
  // Each pair of parts once: the density over their Cartesian monomials, then each pair of
  // primitives with its Hermite coefficients summed against it.
  std::vector<PrimitivePair> pairs;
  for (std::size_t ia = 0; ia < parts.size(); ++ia)
    for (std::size_t ib = ia; ib < parts.size(); ++ib) {
      const Part& a = parts[ia];
      const Part& b = parts[ib];
      const std::vector<Powers> ca = cartesians(a.l), cb = cartesians(b.l);
      std::vector<double> d(ca.size() * cb.size(), 0.0);
      const double twice = ia == ib ? 1.0 : 2.0;
      bool any = false;
      for (std::size_t fa = 0; fa < a.functions.size(); ++fa)
        for (std::size_t fb = 0; fb < b.functions.size(); ++fb) {
          const double pab = density[(static_cast<std::size_t>(a.first) + fa) * n +
                                     static_cast<std::size_t>(b.first) + fb];
          if (pab == 0) continue;
          any = true;
          for (const Monomial& ma : a.functions[fa])
            for (const Monomial& mb : b.functions[fb])
              d[static_cast<std::size_t>(cartesianIndex(ma.p)) * cb.size() +
                static_cast<std::size_t>(cartesianIndex(mb.p))] +=
                  twice * pab * ma.factor * mb.factor;
        }
      if (!any) continue;
      const int l = a.l + b.l;
      for (std::size_t i = 0; i < a.exponents.size(); ++i)
        for (std::size_t j = 0; j < b.exponents.size(); ++j) {
          const double ea = a.exponents[i], eb = b.exponents[j], p = ea + eb;
          const auto [hx, hy, hz] = hermiteOfPair(a, b, ea, eb);
          const double w = a.coefficients[i] * b.coefficients[j] * 2 * std::numbers::pi / p;
          PrimitivePair pair;
          pair.p = p;
          pair.l = l;
          for (int k = 0; k < 3; ++k) pair.centre[k] = (ea * a.centre[k] + eb * b.centre[k]) / p;
          double bound = 0;
          for (int t = 0; t <= l; ++t)
            for (int u = 0; u <= l - t; ++u)
              for (int v = 0; v <= l - t - u; ++v) {
                double h = 0;
                for (std::size_t x = 0; x < ca.size(); ++x)
                  for (std::size_t y = 0; y < cb.size(); ++y) {
                    const double dxy = d[x * cb.size() + y];
                    if (dxy == 0) continue;
                    const Powers& pa = ca[x];
                    const Powers& pb = cb[y];
                    if (t > pa.a + pb.a || u > pa.b + pb.b || v > pa.c + pb.c) continue;
                    h += dxy * hx.at(pa.a, pb.a, t) * hy.at(pa.b, pb.b, u) * hz.at(pa.c, pb.c, v);
                  }
                h *= w;
                if (h == 0) continue;
                pair.tuv.push_back({t, u, v});
                pair.h.push_back(h);
                // R(t, u, v) never exceeds (2p)^((t+u+v)/2) times a modest factor.
                bound += std::abs(h) * std::pow(2 * p, (t + u + v) / 2.0) * (1 + t + u + v);
              }
          if (bound > kNegligiblePotential) pairs.push_back(std::move(pair));
        }
    }
  const int nx = grid.count[0], ny = grid.count[1], nz = grid.count[2];
  std::vector<double> values(static_cast<std::size_t>(grid.size()), 0.0);
  // Every point is independent of the others, so planes of the first axis go to as many
  // threads as the machine has cores; each point's sum runs in the same order whichever
  // thread takes it.
  std::atomic<int> nextPlane{0};
  std::mutex progressLock;
  int planesDone = 0;
  const auto work = [&] {
    std::vector<double> boys, r;
    for (int ix = nextPlane++; ix < nx; ix = nextPlane++) {
      const double x = grid.origin[0] + ix * grid.spacing[0];
      for (int iy = 0; iy < ny; ++iy) {
        const double y = grid.origin[1] + iy * grid.spacing[1];
        for (int iz = 0; iz < nz; ++iz) {
          const double z = grid.origin[2] + iz * grid.spacing[2];
          double v = 0;
          for (const PointCharge& c : nuclei) {
            const double r2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) + (z - c.z) * (z - c.z);
            if (r2 > 1e-20) v += c.charge / std::sqrt(r2);
          }
          for (const PrimitivePair& pair : pairs) {
            const double pc[3] = {pair.centre[0] - x, pair.centre[1] - y, pair.centre[2] - z};
            if (pair.l == 0) {
              // Most pairs are of s functions: R(0, 0, 0) is F_0 alone.
              boys.resize(1);
              boysFunction(pair.p * (pc[0] * pc[0] + pc[1] * pc[1] + pc[2] * pc[2]), boys);
              v -= pair.h[0] * boys[0];
              continue;
            }
            hermiteCoulomb(pair.l, pair.p, pc, boys, r);
            const int s = pair.l + 1;
            double e = 0;
            for (std::size_t k = 0; k < pair.h.size(); ++k) {
              const auto& [t, u, w] = pair.tuv[k];
              e += pair.h[k] * r[static_cast<std::size_t>((t * s + u) * s + w)];
            }
            v -= e;
          }
          values[(static_cast<std::size_t>(ix) * ny + static_cast<std::size_t>(iy)) * nz +
                 static_cast<std::size_t>(iz)] = v;
        }
      }
      if (progress) {
        const std::lock_guard<std::mutex> guard(progressLock);
        progress(static_cast<double>(++planesDone) / nx);
      }
    }
  };
  const unsigned threads =
      std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(std::max(nx, 1)));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return values;
}

void symmetricEigen(const std::vector<double>& matrix, int n, std::vector<double>& values,
                    std::vector<double>& vectors) {
  TNT::Array2D<double> m(n, n);
  // JAMA takes the symmetric path only for an exactly symmetric matrix, which integrals
  // computed once each way round need not give.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      m[i][j] = 0.5 * (matrix[static_cast<std::size_t>(i * n + j)] +
                       matrix[static_cast<std::size_t>(j * n + i)]);
  JAMA::Eigenvalue<double> eigen(m);
  TNT::Array1D<double> d;
  TNT::Array2D<double> v;
  eigen.getRealEigenvalues(d);
  eigen.getV(v);
  values.assign(static_cast<std::size_t>(n), 0.0);
  vectors.assign(static_cast<std::size_t>(n * n), 0.0);
  for (int k = 0; k < n; ++k) {
    values[static_cast<std::size_t>(k)] = d[k];
    for (int i = 0; i < n; ++i) vectors[static_cast<std::size_t>(i * n + k)] = v[i][k];
  }
}

std::vector<double> densityOnGrid(const BasisSet& basis, const std::vector<double>& density,
                                  const Grid& grid, void (*progress)(double)) {
  const int n = functionCount(basis);
  if (density.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
    throw std::invalid_argument("a density matrix of " + std::to_string(density.size()) +
                                " elements for " + std::to_string(n) + " basis functions");
  // P = sum_k d_k v_k v_k^T, so the density is the weighted squares of the functions v_k make.
  std::vector<double> values, vectors;
  symmetricEigen(density, n, values, vectors);
  GridRequest r;
  r.squared = true;
  for (int k = 0; k < n; ++k) {
    if (std::abs(values[static_cast<std::size_t>(k)]) < 1e-10) continue;
    std::vector<double> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      c[static_cast<std::size_t>(i)] = vectors[static_cast<std::size_t>(i * n + k)];
    r.orbitals.push_back(std::move(c));
    r.weights.push_back(values[static_cast<std::size_t>(k)]);
  }
  if (r.orbitals.empty()) return std::vector<double>(static_cast<std::size_t>(grid.size()), 0.0);
  return evaluateOnGrid(basis, grid, r, progress);
}

}  // namespace cubegen
