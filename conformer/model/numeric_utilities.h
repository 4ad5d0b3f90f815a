// Small numeric building blocks: the prime table, the paired quicksort, Pareto dominance,
// the overflow-safe norm, permutation parities and the arc cosine and sine of the energies.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace conformer::model {

// 2 for n = 0, else the n-th prime counted from 1 (1 gives 2, 2 gives 3). The process-wide
// table grows on demand under a lock, so any thread may call it.
unsigned nthPrime(unsigned n);

// Rounds half away from zero; a value that is not finite or does not fit an int throws
// std::range_error("Value <v> can not be represented in the target integer type.").
int iround(double value);

// Grows the prime table to at least `count` primes; the caller holds the table's lock.
void extendPrimeTable(unsigned count);

// Sorts `keys` ascending and repeats every exchange on `companions` (at least as long).
// Not stable: an insertion sort below eight elements and a median-of-three quicksort above.
template <class Key, class Companion>
void sort2(std::vector<Key>& keys, std::vector<Companion>& companions) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(keys.size());
  if (n < 2) return;
  auto exchange = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
    std::swap(keys[a], keys[b]);
    std::swap(companions[a], companions[b]);
  };
  std::vector<std::ptrdiff_t> stack;
  std::ptrdiff_t l = 0, ir = n - 1;
  for (;;) {
    if (ir - l < 7) {
      for (std::ptrdiff_t j = l + 1; j <= ir; ++j) {
        Key a = std::move(keys[j]);
        Companion b = std::move(companions[j]);
        std::ptrdiff_t i = j - 1;
        for (; i >= 0 && !(keys[i] < a); --i) {
          keys[i + 1] = std::move(keys[i]);
          companions[i + 1] = std::move(companions[i]);
        }
        keys[i + 1] = std::move(a);
        companions[i + 1] = std::move(b);
      }
      if (stack.empty()) return;
      ir = stack.back();
      stack.pop_back();
      l = stack.back();
      stack.pop_back();
      continue;
    }
    const std::ptrdiff_t k = (l + ir) / 2;
    exchange(k, l + 1);
    if (keys[ir] < keys[l]) exchange(l, ir);
    if (keys[ir] < keys[l + 1]) exchange(l + 1, ir);
    if (keys[l + 1] < keys[l]) exchange(l, l + 1);
    Key a = keys[l + 1];
    Companion b = companions[l + 1];
    std::ptrdiff_t i = l + 1, j = ir;
    for (;;) {
      do ++i;
      while (i < n - 1 && keys[i] < a);
      do --j;
      while (j > 0 && a < keys[j]);
      if (j < i) break;
      exchange(i, j);
    }
    keys[l + 1] = std::move(keys[j]);
    companions[l + 1] = std::move(companions[j]);
    keys[j] = std::move(a);
    companions[j] = std::move(b);
    if (ir - i + 1 >= j - l) {
      stack.push_back(i);
      stack.push_back(ir);
      ir = j - 1;
    } else {
      stack.push_back(l);
      stack.push_back(j - 1);
      l = i;
    }
  }
}

// Pareto comparison of two score vectors whose elements have isWorseThan: 0 when s
// dominates t, 1 when t dominates s, 2 when neither does (also for empty vectors or
// vectors of different length).
template <class Score>
int compareDominance(const std::vector<Score>& s, const std::vector<Score>& t) {
  if (s.size() != t.size() || s.empty()) return 2;
  int state = 2;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int c = s[i].isWorseThan(t[i]) ? 1 : t[i].isWorseThan(s[i]) ? 0 : 2;
    if (c == 2) continue;
    if (state == 2)
      state = c;
    else if (state != c)
      return 2;
  }
  return state;
}

// Stores in every genome of the range the number of other genomes that dominate it, so the
// non-dominated front has 0 and sorting by the count ascending puts the best first.
// `scoresOf(genome)` gives its score vector and `countOf(genome)` a reference to its count.
template <class Iterator, class ScoresOf, class CountOf>
void countDominators(Iterator first, Iterator last, ScoresOf scoresOf, CountOf countOf) {
  std::vector<Iterator> all;
  for (Iterator it = first; it != last; ++it) {
    countOf(*it) = 0;
    all.push_back(it);
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const int r = compareDominance(scoresOf(*all[i]), scoresOf(*all[j]));
      if (r == 1)
        ++countOf(*all[i]);
      else if (r == 0)
        ++countOf(*all[j]);
    }
}

// Lexicographic order; a proper prefix is less, and NaN compares as equal.
bool lexicographicLess(const std::vector<double>& a, const std::vector<double>& b);

// Euclidean norm of x[0..n-1] without overflow or underflow of the squares; 0 for n < 1.
double enorm(int n, const double* x);

// +1 for an even, -1 for an odd permutation of the values 1..n. Input that is no such
// permutation gives a sign without reading outside the copy.
int permutationParity(const std::vector<int>& permutation);

// Sign of the permutation that sorts the keys ascending (equal keys keep their order);
// +1 for an empty range.
template <class Iterator>
int rangePermutationParity(Iterator first, Iterator last) {
  using Key = typename std::iterator_traits<Iterator>::value_type;
  std::vector<std::pair<Key, int>> pairs;
  int position = 0;
  for (; first != last; ++first) pairs.emplace_back(*first, position++);
  std::sort(pairs.begin(), pairs.end());
  std::vector<int> p(pairs.size());
  for (std::size_t k = 0; k < pairs.size(); ++k) p[pairs[k].second] = static_cast<int>(k) + 1;
  return permutationParity(p);
}

namespace arc_detail {

// (asin(y) - y) / y^3 as a polynomial in z = y^2 on [0, 1/4]: the arc sine's series,
// economised to degree 12 (truncation below 1e-17), in Estrin's order. T is double or a vector
// type whose lanes take the same operations (by reference: the vector forms are inlined into
// code built for wider registers than the default).
inline constexpr double kArcSineTail[] = {
    0.16666666666666669,  0.0749999999999834,   0.04464285714653523, 0.03038194412500875,
    0.022372173467043486, 0.017352380709839098, 0.01397138708310213, 0.011477517005507167,
    0.01033337215296726,  0.005413184483715509, 0.01751883397953867, -0.015032162599250314,
    0.028878362746452394};
template <class T>
[[gnu::always_inline]] inline void arcSineTailOf(const T& z, T& tail) {
  const double* c = kArcSineTail;
  const T z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  const T q0 = (c[0] + c[1] * z) + (c[2] + c[3] * z) * z2;
  const T q1 = (c[4] + c[5] * z) + (c[6] + c[7] * z) * z2;
  const T q2 = (c[8] + c[9] * z) + (c[10] + c[11] * z) * z2;
  tail = (q0 + q1 * z4) + (q2 + c[12] * z4) * z8;
}
inline double arcSineTail(double z) {
  double tail;
  arcSineTailOf(z, tail);
  return tail;
}

// yes when `condition`, otherwise no, chosen by a bit mask rather than a branch.
inline double pickBits(bool condition, double yes, double no) {
  const std::uint64_t mask = std::uint64_t{0} - static_cast<std::uint64_t>(condition);
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(yes) & mask) |
                               (std::bit_cast<std::uint64_t>(no) & ~mask));
}

inline constexpr double kHalfPiHigh = 1.5707963267948966;
inline constexpr double kHalfPiLow = 6.123233995736766e-17;

// asin(sqrt((1 - a) / 2)) for a in [1/2, 1]: the reduction of the outer half-intervals.
inline double arcSineOfHalfComplement(double a) {
  const double z = 0.5 * (1.0 - a);
  const double s = std::sqrt(z);
  return s + s * z * arcSineTail(z);
}

}  // namespace arc_detail

// acos and asin within a unit or two in the last place of libm's, about twice as fast: the
// angles of the force fields' bends and of distance geometry's angle penalties take them
// tens of millions of times per molecule. Outside [-1, 1] and for NaN they give NaN.
// Without branches: a bend of about 120 degrees has its cosine at the intervals' boundary,
// where a branch goes either way from one evaluation to the next. Both intervals' forms come
// from one polynomial on the lane's own argument, and bits pick the one that applies.
inline double arcCosine(double x) {
  using namespace arc_detail;
  const double a = std::fabs(x);
  const bool inner = a <= 0.5;
  const double z = pickBits(inner, x * x, 0.5 * (1.0 - a));
  const double tail = arcSineTail(z);
  const double nearZero = kHalfPiHigh - (x + (x * z * tail - kHalfPiLow));
  // The outer intervals' asin(sqrt((1 - |x|) / 2)); a NaN goes this way, through the root.
  const double s = std::sqrt(z);
  const double r = s + s * z * tail;
  const double outer = pickBits(x > 0.0, 2.0 * r, 2.0 * kHalfPiHigh - (2.0 * r - 2.0 * kHalfPiLow));
  return pickBits(inner, nearZero, outer);
}

inline double arcSine(double x) {
  using namespace arc_detail;
  const double a = std::fabs(x);
  if (a <= 0.5) return x + x * (x * x) * arcSineTail(x * x);
  const double r = kHalfPiHigh - (2.0 * arcSineOfHalfComplement(a) - kHalfPiLow);
  return std::copysign(r, x);
}

}  // namespace conformer::model
