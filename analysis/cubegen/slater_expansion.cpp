#include "analysis/cubegen/slater_expansion.h"

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/gaussian_integrals.h"

namespace cubegen {

namespace {

// The radial parts over a logarithmic grid, fine enough for a 1s of zeta 30 and wide enough
// for a diffuse 4p.
constexpr int kRadialPoints = 4000;
constexpr double kRadialLow = 1e-6, kRadialHigh = 80.0;

double factorial(int n) {
  double f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

// How well a normalised Slater radial function r^(n-1) exp(-zeta r) matches the contraction
// sum c_k r^l exp(-a_k r^2): their overlap over the norm of the contraction.
double radialOverlap(int n, double zeta, int l, const std::vector<double>& exponents,
                     const std::vector<double>& coefficients) {
  const double slaterNorm = std::pow(2 * zeta, n + 0.5) / std::sqrt(factorial(2 * n));
  const double h = std::log(kRadialHigh / kRadialLow) / (kRadialPoints - 1);
  double cross = 0, gauss = 0;
  for (int i = 0; i < kRadialPoints; ++i) {
    const double r = kRadialLow * std::exp(i * h);
    double g = 0;
    for (std::size_t k = 0; k < exponents.size(); ++k) {
      // Each primitive normalised, as the library's coefficients assume.
      const double a = exponents[k];
      const double norm = std::sqrt(2 * std::pow(2 * a, l + 1.5) / std::tgamma(l + 1.5));
      g += coefficients[k] * norm * std::pow(r, l) * std::exp(-a * r * r);
    }
    const double s = slaterNorm * std::pow(r, n - 1) * std::exp(-zeta * r);
    // r^2 dr of the volume, and dr = r ds on the logarithmic grid.
    const double w = r * r * r * h;
    cross += s * g * w;
    gauss += g * g * w;
  }
  return gauss > 0 ? cross / std::sqrt(gauss) : 0;
}

// The Slater exponent a contraction stands for: the one it overlaps best (golden section on
// the logarithm of zeta).
double bestZeta(int n, int l, const std::vector<double>& exponents,
                const std::vector<double>& coefficients) {
  double lo = std::log(0.05), hi = std::log(60.0);
  const double g = (std::sqrt(5.0) - 1) / 2;
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = radialOverlap(n, std::exp(x1), l, exponents, coefficients);
  double f2 = radialOverlap(n, std::exp(x2), l, exponents, coefficients);
  for (int i = 0; i < 80; ++i) {
    if (f1 > f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = radialOverlap(n, std::exp(x1), l, exponents, coefficients);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = radialOverlap(n, std::exp(x2), l, exponents, coefficients);
    }
  }
  return std::exp((lo + hi) / 2);
}

// An expansion for Slater exponent 1: exponents and coefficients of normalised primitives.
struct Expansion {
  std::vector<double> exponents, coefficients;
};

// The library's STO-6G shell of each n and l: the element that has it and which shell it is.
struct Reference {
  int n, l, element;
  std::size_t shell;
};
constexpr Reference kReferences[] = {
    {1, 0, 1, 0},  {2, 0, 3, 1},  {2, 1, 3, 1},  {3, 0, 11, 2},
    {3, 1, 11, 2}, {4, 0, 19, 3}, {4, 1, 19, 3}, {3, 2, 21, 4},
};

Expansion unitExpansion(int n, int l, const std::string& folder) {
  static std::mutex lock;
  static std::map<std::pair<int, int>, Expansion> made;
  const std::lock_guard<std::mutex> guard(lock);
  if (const auto it = made.find({n, l}); it != made.end()) return it->second;
  const Reference* ref = nullptr;
  for (const Reference& r : kReferences)
    if (r.n == n && r.l == l) ref = &r;
  static const char kLetters[] = "spdf";
  const std::string name = std::to_string(n) + (l < 4 ? std::string(1, kLetters[l]) : "?");
  if (!ref)
    throw std::runtime_error("no Gaussian expansion of " + name +
                             " Slater functions is known (1s to 4p and 3d are)");
  const std::map<int, std::vector<Shell>> shells =
      readLibraryBasis(folder, "STO-6G", {ref->element});
  const std::vector<Shell>& list = shells.at(ref->element);
  if (list.size() <= ref->shell)
    throw std::runtime_error("the STO-6G basis of the library has no " + name + " shell");
  const Shell& s = list[ref->shell];
  Expansion e;
  e.coefficients = l == 0 && s.withS ? s.sCoefficients : s.coefficients;
  const double zeta = bestZeta(n, l, s.exponents, e.coefficients);
  for (const double a : s.exponents) e.exponents.push_back(a / (zeta * zeta));
  made[{n, l}] = e;
  return e;
}

}  // namespace

BasisSet expandSlaterShells(const BasisSet& basis, const std::string& libraryFolder) {
  BasisSet out = basis;
  for (Shell& s : out.shells) {
    if (!s.slater) continue;
    const Expansion e = unitExpansion(s.n, s.l, libraryFolder);
    s.slater = false;
    s.exponents.clear();
    for (const double a : e.exponents) s.exponents.push_back(a * s.zeta * s.zeta);
    s.coefficients = e.coefficients;
  }
  return out;
}

std::vector<double> inverseSquareRoot(const std::vector<double>& s, int n) {
  std::vector<double> values, vectors;
  symmetricEigen(s, n, values, vectors);
  std::vector<double> out(static_cast<std::size_t>(n * n), 0.0);
  for (int k = 0; k < n; ++k) {
    if (!(values[static_cast<std::size_t>(k)] > 1e-8))
      throw std::runtime_error(
          "the overlap of the atoms' Slater functions is singular: two functions coincide");
    const double f = 1 / std::sqrt(values[static_cast<std::size_t>(k)]);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        out[static_cast<std::size_t>(i * n + j)] += vectors[static_cast<std::size_t>(i * n + k)] *
                                                    f *
                                                    vectors[static_cast<std::size_t>(j * n + k)];
  }
  return out;
}

std::vector<double> deorthogonalised(const std::vector<double>& orbitals,
                                     const std::vector<double>& inverseRoot, int n) {
  const std::size_t rows = static_cast<std::size_t>(n);
  std::vector<double> out(orbitals.size(), 0.0);
  for (std::size_t o = 0; o + rows <= orbitals.size(); o += rows)
    for (std::size_t i = 0; i < rows; ++i) {
      double v = 0;
      for (std::size_t j = 0; j < rows; ++j) v += inverseRoot[i * rows + j] * orbitals[o + j];
      out[o + i] = v;
    }
  return out;
}

int valenceCoreCharge(int element) {
  // The noble-gas cores, with the filled d and f shells that the later elements of a row keep
  // in their cores.
  static const struct {
    int first, core;
  } kCores[] = {{1, 0},   {3, 2},   {11, 10}, {19, 18}, {31, 28}, {37, 36},
                {49, 46}, {55, 54}, {72, 68}, {81, 78}, {87, 86}};
  int core = 0;
  for (const auto& c : kCores)
    if (element >= c.first) core = c.core;
  return element - core;
}

}  // namespace cubegen
