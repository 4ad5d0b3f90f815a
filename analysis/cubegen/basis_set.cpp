/*
 * Works out how many functions a contracted shell contributes and in which order an engine lists
 * them, so that coefficient rows can be matched to functions. Cartesian orders come from fixed
 * tables or nested loops over the powers. Pure functions are built as polynomials by a recurrence
 * in l, picked in the engine's sequence of m, then scaled to unit norm and flattened into
 * monomials. Nothing is kept between calls, so the functions can be called in any order.
 */
#include "analysis/cubegen/basis_set.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace cubegen {

namespace {

// A polynomial in x, y, z: coefficient by exponents.
using Polynomial = std::map<std::tuple<int, int, int>, double>;

// Adds factor · p · x^dx y^dy z^dz to `to`. A power not yet present starts at zero, so terms from
// several calls accumulate.
void add(Polynomial& to, const Polynomial& p, double factor, int dx, int dy, int dz) {
  for (const auto& [k, v] : p) {
    const auto [a, b, c] = k;
    to[{a + dx, b + dy, c + dz}] += factor * v;
  }
}

// The real solid harmonics S(l, m), m = -l .. l at index m + l, by the recurrences of
// Helgaker, Jørgensen and Olsen (eqs. 6.4.70-72): the same signs as the engines use.
std::vector<Polynomial> solidHarmonics(int l) {
  // Sized once for all levels, because `next`, `cur` and `low` below are references into it and
  // growing it would invalidate them.
  std::vector<std::vector<Polynomial>> s(static_cast<std::size_t>(l + 1));
  s[0] = {Polynomial{{{0, 0, 0}, 1.0}}};
  for (int k = 0; k < l; ++k) {
    std::vector<Polynomial>& next = s[static_cast<std::size_t>(k + 1)];
    next.assign(static_cast<std::size_t>(2 * k + 3), {});
    const std::vector<Polynomial>& cur = s[static_cast<std::size_t>(k)];
    const auto at = [k](int m) { return static_cast<std::size_t>(m + k); };
    // The extra 2 applies only to the first step: k = 0 gives top = 1, hence S(1, 1) = x and S(1,
    // -1) = y. For k = 1 it is sqrt(3/4), which gives 0.866 (x² - y²) and 1.732 xy.
    const double top = std::sqrt((k == 0 ? 2.0 : 1.0) * (2 * k + 1) / (2.0 * k + 2));
    Polynomial& plus = next[static_cast<std::size_t>(2 * k + 2)];
    Polynomial& minus = next[0];
    add(plus, cur[at(k)], top, 1, 0, 0);
    add(minus, cur[at(k)], top, 0, 1, 0);
    if (k > 0) {
      add(plus, cur[at(-k)], -top, 0, 1, 0);
      add(minus, cur[at(-k)], top, 1, 0, 0);
    }
    // The inner m of level k + 1 come from z times the same m one level down, less r² times that m
    // two levels down. For k = 1, m = 0, d is 2, so the result is 1.5 z² - 0.5 r², that is z² -
    // 0.5 x² - 0.5 y².
    for (int m = -k; m <= k; ++m) {
      Polynomial& p = next[static_cast<std::size_t>(m + k + 1)];
      const double d = std::sqrt(static_cast<double>((k + m + 1) * (k - m + 1)));
      add(p, cur[at(m)], (2 * k + 1) / d, 0, 0, 1);
      // Level k - 1 has no entry for |m| = k; without this test the index would be -1 or one past
      // its end.
      if (k > 0 && std::abs(m) <= k - 1) {
        const Polynomial& low =
            s[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(m + k - 1)];
        const double f = -std::sqrt(static_cast<double>((k + m) * (k - m))) / d;
        add(p, low, f, 2, 0, 0);
        add(p, low, f, 0, 2, 0);
        add(p, low, f, 0, 0, 2);
      }
    }
  }
  return s[static_cast<std::size_t>(l)];
}

double doubleFactorial(int n) {
  double r = 1;
  // Gives 1 for n = -1 and 0, which normSquared relies on for powers of zero. For n = 5 it is 5 ·
  // 3 = 15.
  for (int i = n; i > 1; i -= 2) r *= i;
  return r;
}

// <P|P> for monomials that each carry the x^l normalisation.
double normSquared(const Polynomial& p, int l) {
  double sum = 0;
  for (const auto& [k1, v1] : p)
    for (const auto& [k2, v2] : p) {
      const int a = std::get<0>(k1) + std::get<0>(k2), b = std::get<1>(k1) + std::get<1>(k2),
                c = std::get<2>(k1) + std::get<2>(k2);
      // An odd power in any direction integrates to zero by symmetry.
      if (a % 2 || b % 2 || c % 2) continue;
      sum += v1 * v2 * doubleFactorial(a - 1) * doubleFactorial(b - 1) * doubleFactorial(c - 1);
    }
  // Dividing by (2l - 1)!! makes x^l itself come out as 1. For 1.732 xy the sum is 3 · 1 · 1 = 3,
  // and 3 / 3!! = 1.
  return sum / doubleFactorial(2 * l - 1);
}

}  // namespace

int shellFunctionCount(const Shell& shell) {
  // A d shell counts 5 pure or 6 Cartesian functions. An SP shell has l = 1, where both formulas
  // give 3, and its s function makes 4.
  const int n = shell.spherical ? 2 * shell.l + 1 : (shell.l + 1) * (shell.l + 2) / 2;
  return n + (shell.withS ? 1 : 0);
}

int functionCount(const BasisSet& basis) {
  int n = 0;
  for (const Shell& s : basis.shells) n += shellFunctionCount(s);
  return n;
}

std::vector<Powers> cartesianOrder(int l, FunctionOrder order) {
  if (l == 0) return {{0, 0, 0}};
  if (l == 1) return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Above g the alphabetical order serves every engine, since the tables below stop at l = 4.
  if (order == FunctionOrder::NWChem || l > 4) {
    std::vector<Powers> v;
    for (int a = l; a >= 0; --a)
      for (int b = l - a; b >= 0; --b) v.push_back({a, b, l - a - b});
    return v;
  }
  const bool gamess = order == FunctionOrder::Gamess;
  if (l == 2) return {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
  if (l == 3) {
    if (gamess)
      return {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {2, 1, 0}, {2, 0, 1},
              {1, 2, 0}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}, {1, 1, 1}};
    return {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {1, 2, 0}, {2, 1, 0},
            {2, 0, 1}, {1, 0, 2}, {0, 1, 2}, {0, 2, 1}, {1, 1, 1}};
  }
  if (gamess)
    return {{4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {3, 1, 0}, {3, 0, 1}, {1, 3, 0}, {0, 3, 1}, {1, 0, 3},
            {0, 1, 3}, {2, 2, 0}, {2, 0, 2}, {0, 2, 2}, {2, 1, 1}, {1, 2, 1}, {1, 1, 2}};
  // Gaussian lists its Cartesian g functions from zzzz down to xxxx.
  std::vector<Powers> v;
  for (int a = 0; a <= 4; ++a)
    for (int b = 0; b <= 4 - a; ++b) v.push_back({a, b, 4 - a - b});
  return v;
}

std::vector<std::vector<Monomial>> sphericalOrder(int l, FunctionOrder order) {
  if (l > 4) throw std::invalid_argument("spherical functions above g");
  const std::vector<Polynomial> s = solidHarmonics(l);
  std::vector<int> ms;
  if (order == FunctionOrder::NWChem) {
    for (int m = -l; m <= l; ++m) ms.push_back(m);
  } else if (order == FunctionOrder::Semiempirical) {
    for (int m = l; m >= -l; --m) ms.push_back(m);
  } else {
    // 0, +1, -1, +2, -2, ...; p functions stay x, y, z in every engine.
    ms.push_back(0);
    for (int m = 1; m <= l; ++m) {
      ms.push_back(m);
      ms.push_back(-m);
    }
  }
  // Replaces whichever sequence was built above: level 1 holds y, z, x at m = -1, 0, 1, so this
  // reads out x, y, z.
  if (l == 1) ms = {1, -1, 0};
  std::vector<std::vector<Monomial>> out;
  for (const int m : ms) {
    const Polynomial& p = s[static_cast<std::size_t>(m + l)];
    double scale = 1.0 / std::sqrt(normSquared(p, l));
    // NWChem's pure functions of odd positive m (d+1, f+1, f+3, g+1, g+3) are the negatives
    // of these, as its DPLOT grids show; p functions stay x, y, z.
    if (order == FunctionOrder::NWChem && l > 1 && m > 0 && m % 2 == 1) scale = -scale;
    std::vector<Monomial> f;
    // Terms that cancel in the recurrence stay in the map with a coefficient of zero or rounding
    // size, such as x²y² in g+2, and are dropped here.
    for (const auto& [k, v] : p)
      if (std::abs(v) > 1e-14)
        f.push_back({{std::get<0>(k), std::get<1>(k), std::get<2>(k)}, v * scale});
    out.push_back(f);
  }
  return out;
}

// The match is exact and case-sensitive; any other name gets Gaussian's order. Semiempirical is
// never returned, so a caller that needs it must set it itself.
FunctionOrder functionOrderOf(const std::string& engine) {
  if (engine == "GAMESS") return FunctionOrder::Gamess;
  if (engine == "NWChem") return FunctionOrder::NWChem;
  return FunctionOrder::Gaussian;
}

}  // namespace cubegen
