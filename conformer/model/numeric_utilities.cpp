#include "conformer/model/numeric_utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace conformer::model {

namespace {

// The sieve works through windows of this many numbers above the last prime found.
constexpr unsigned kSegment = 2048;

std::vector<unsigned>& primeTable() {
  static std::vector<unsigned> table;
  return table;
}

std::mutex& primeMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

void extendPrimeTable(unsigned count) {
  auto& table = primeTable();
  if (table.empty()) table.push_back(2);
  if (table.size() >= count) return;
  // Flag k stands for base + k. The first segment starts at the last known prime, which
  // its own multiples strike, so new primes come in increasing order without gaps.
  std::uint64_t base = table.back();
  std::vector<bool> flags(kSegment, true);
  std::size_t applied = 0;
  auto strike = [&](std::uint64_t g) {
    std::uint64_t m = g >= base ? g : (base + g - 1) / g * g;
    for (; m < base + kSegment; m += g) flags[m - base] = false;
  };
  std::size_t scan = 0;
  while (table.size() < count) {
    for (; applied < table.size(); ++applied) strike(table[applied]);
    while (scan < kSegment && !flags[scan]) ++scan;
    if (scan < kSegment) {
      table.push_back(static_cast<unsigned>(base + scan));
      // Its own flag is cleared so the scan moves on; its multiples are struck on the next pass.
      flags[scan] = false;
      continue;
    }
    // Window used up: the next one starts afresh, and every known prime strikes it again.
    base += kSegment;
    flags.assign(kSegment, true);
    applied = 0;
    scan = 0;
  }
}

int iround(double value) {
  // Checked after rounding, so a value just under the largest int still fits.
  const double r = std::round(value);
  if (!std::isfinite(r) || r > std::numeric_limits<int>::max() ||
      r < std::numeric_limits<int>::min()) {
    std::ostringstream text;
    text << "Value " << value << " can not be represented in the target integer type.";
    throw std::range_error(text.str());
  }
  return static_cast<int>(r);
}

unsigned nthPrime(unsigned n) {
  // 1-based: nthPrime(1) is 2; 0 gives 2 as well.
  if (n == 0) return 2;
  std::lock_guard<std::mutex> lock(primeMutex());
  // Twice as far as the table reaches at least: callers ask for the primes in rising order,
  // and an extension by one each time sieved the whole table again per prime.
  if (primeTable().size() < n)
    extendPrimeTable(std::max(n, static_cast<unsigned>(2 * primeTable().size())));
  return primeTable()[n - 1];
}

bool lexicographicLess(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] < b[i]) return true;
    if (b[i] < a[i]) return false;
  }
  // Equal up to the shorter length: the shorter one sorts first.
  return a.size() < b.size();
}

double enorm(int n, const double* x) {
  // MINPACK's three-sum scheme: squares of small and large components are summed relative
  // to the largest of their class, so neither underflows nor overflows.
  constexpr double rdwarf = 3.834e-20;
  constexpr double rgiant = 1.304e19;
  if (n < 1) return 0.0;
  double s1 = 0.0, s2 = 0.0, s3 = 0.0, x1max = 0.0, x3max = 0.0;
  // The large limit shrinks with n, so the sum of n mid-range squares cannot overflow.
  const double agiant = rgiant / n;
  for (int i = 0; i < n; ++i) {
    const double xabs = std::fabs(x[i]);
    if (xabs > rdwarf && xabs < agiant) {
      s2 += xabs * xabs;
    } else if (xabs <= rdwarf) {
      if (xabs > x3max) {
        s3 = 1.0 + s3 * (x3max / xabs) * (x3max / xabs);
        x3max = xabs;
      } else if (xabs != 0.0) {
        s3 += (xabs / x3max) * (xabs / x3max);
      }
    } else {
      if (xabs > x1max) {
        s1 = 1.0 + s1 * (x1max / xabs) * (x1max / xabs);
        x1max = xabs;
      } else {
        s1 += (xabs / x1max) * (xabs / x1max);
      }
    }
  }
  // With large components present the small ones cannot matter; mid-range ones are folded in
  // relative to the largest.
  if (s1 != 0.0) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != 0.0) {
    if (s2 >= x3max) return std::sqrt(s2 * (1.0 + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
  }
  return x3max * std::sqrt(s3);
}

int permutationParity(const std::vector<int>& permutation) {
  std::vector<int> p = permutation;
  int sign = 1;
  // Sorting by transpositions, each flipping the sign; p holds the values 1 to n.
  const int n = static_cast<int>(p.size());
  for (int i = 1; i < n; ++i) {
    if (p[i - 1] == i) continue;
    // The search stays inside the copy; a value missing from a non-permutation is skipped.
    for (int j = i; j < n; ++j)
      if (p[j] == i) {
        std::swap(p[i - 1], p[j]);
        sign = -sign;
        break;
      }
  }
  return sign;
}

}  // namespace conformer::model
