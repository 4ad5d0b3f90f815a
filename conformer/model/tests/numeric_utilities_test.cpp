/*
 * Checks the numeric helpers: primes, paired sorting, Pareto comparison, vector norm, permutation
 * parity, rounding and the inverse trigonometric functions. Most tests run small tables of inputs
 * with known answers. The prime test first grows the shared table from several threads, and the
 * inverse functions are measured against the standard library over many points.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "conformer/model/numeric_utilities.h"

using namespace conformer::model;

TEST(NumericUtilitiesTest, PrimeTable) {
  // Counting starts at 1, so prime 1 is 2, and 0 is answered with 2 as well.
  struct Case {
    unsigned n, prime;
  } cases[] = {{0, 2}, {1, 2}, {2, 3}, {3, 5}, {10, 29}, {1000, 7919}, {310, 2053}, {5000, 48611}};
  // Several threads grow the table at once; the lock keeps every answer right.
  std::vector<std::thread> threads;
  std::vector<unsigned> results(8);
  // Each thread writes only its own element, so the results need no lock. The loop variable is
  // captured by value because it changes while the threads run.
  for (unsigned t = 0; t < results.size(); ++t)
    threads.emplace_back([&, t] { results[t] = nthPrime(1000 + t); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(results[0], 7919u);
  EXPECT_EQ(results[1], 7927u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(nthPrime(c.n), c.prime);
  }
  // Strict growth fails on a repeated or misplaced table entry.
  for (unsigned n = 2; n < 700; ++n) ASSERT_LT(nthPrime(n - 1), nthPrime(n));
}

TEST(NumericUtilitiesTest, Sort2CarriesCompanions) {
  std::vector<int> keys = {3, 1, 2};
  std::vector<std::string> companions = {"c", "a", "b"};
  sort2(keys, companions);
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(companions, (std::vector<std::string>{"a", "b", "c"}));

  for (int n : {0, 1, 7, 8, 9, 50, 257}) {
    SCOPED_TRACE(n);
    std::vector<unsigned> k;
    std::vector<int> c;
    for (int i = 0; i < n; ++i) {
      // Keys take at most 31 values, running 0, 14, 28, 11 and so on, so the sizes 50 and 257
      // contain duplicates.
      k.push_back(static_cast<unsigned>((i * 7919) % 31));
      c.push_back(i);
    }
    const std::vector<unsigned> original = k;
    sort2(k, c);
    EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
    // A companion is its key's first position, so this checks the pairing without asking for any
    // order among equal keys.
    for (int i = 0; i < n; ++i) EXPECT_EQ(original[c[i]], k[i]);
  }
  std::vector<std::vector<long>> listKeys = {{2, 1}, {1, 5}, {1, 2, 0}};
  std::vector<int> listCompanions = {0, 1, 2};
  sort2(listKeys, listCompanions);
  EXPECT_EQ(listCompanions, (std::vector<int>{2, 1, 0}));
}

namespace {

struct Score {
  double value;
  // A larger value is worse, and in a tie neither score is worse than the other.
  bool isWorseThan(const Score& other) const { return value > other.value; }
};

struct Genome {
  std::vector<Score> scores;
  // Starts at -1 so that a count of 0 can only have been written by countDominators.
  int dominationCount = -1;
};

}  // namespace

TEST(NumericUtilitiesTest, ParetoDominance) {
  using V = std::vector<Score>;
  // Result 0 means s dominates, 1 means t does, and 2 means neither. Dominating takes being better
  // somewhere and worse nowhere, so complete ties give 2, as do unequal lengths.
  struct Case {
    const char* label;
    V s, t;
    int expected;
  } cases[] = {
      {"s better everywhere", {{1}, {1}}, {{2}, {2}}, 0},
      {"s worse in one, tie in other", {{3}, {1}}, {{2}, {1}}, 1},
      {"better then worse", {{1}, {3}}, {{2}, {2}}, 2},
      {"worse then better", {{3}, {1}}, {{2}, {2}}, 2},
      {"all ties", {{1}, {1}}, {{1}, {1}}, 2},
      {"different lengths", {{1}}, {{2}, {2}}, 2},
      {"empty", {}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(compareDominance(c.s, c.t), c.expected);
  }
  std::vector<Genome> genomes = {{{{1}, {1}}}, {{{2}, {2}}}, {{{0}, {3}}}};
  countDominators(
      genomes.begin(), genomes.end(), [](Genome& g) -> const V& { return g.scores; },
      [](Genome& g) -> int& { return g.dominationCount; });
  // (1, 1) dominates (2, 2); (0, 3) is on the front beside (1, 1).
  EXPECT_EQ(genomes[0].dominationCount, 0);
  EXPECT_EQ(genomes[1].dominationCount, 1);
  EXPECT_EQ(genomes[2].dominationCount, 0);
}

TEST(NumericUtilitiesTest, LexicographicLessNormAndParity) {
  // A list that is a prefix of the other counts as less.
  EXPECT_TRUE(lexicographicLess({1, 2}, {1, 2, 0}));
  EXPECT_FALSE(lexicographicLess({1, 2}, {1, 2}));
  EXPECT_FALSE(lexicographicLess({2}, {1, 5}));
  EXPECT_FALSE(lexicographicLess({NAN, 1}, {NAN, 1}));

  const double small[] = {1e-25, 1e-25};
  // Squaring 1e200 overflows a double, so the norm has to scale its input. Dividing by the
  // expected value makes the check relative.
  const double large[] = {1e200, 1e200};
  const double mixed[] = {3, 4};
  EXPECT_DOUBLE_EQ(enorm(2, mixed), 5.0);
  EXPECT_NEAR(enorm(2, small) / 1.4142135623730951e-25, 1.0, 1e-12);
  EXPECT_NEAR(enorm(2, large) / 1.4142135623730951e200, 1.0, 1e-12);
  EXPECT_EQ(enorm(0, mixed), 0.0);

  // Parity is 1 for an even number of swaps: 3, 1, 2 takes two. Equal keys count as already in
  // order.
  struct Case {
    std::vector<long long> keys;
    int parity;
  } cases[] = {{{1, 2, 3}, 1},  {{2, 1, 3}, -1}, {{3, 1, 2}, 1},
               {{3, 2, 1}, -1}, {{5, 5}, 1},     {{}, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(rangePermutationParity(c.keys.begin(), c.keys.end()), c.parity);
  EXPECT_EQ(permutationParity({3, 1, 2}), 1);
  EXPECT_EQ(permutationParity({2, 2, 9}), 1);  // not a permutation: stays inside the copy
  // The second part breaks the tie between the two 7s. If they kept their given order, the
  // positions would be 1, 2, 0 and the parity 1.
  const std::vector<std::pair<long long, int>> pairs = {{7, 1}, {7, 0}, {2, 5}};
  // Sorted on the 64-bit part first: positions 2, 1, 0, an odd permutation.
  EXPECT_EQ(rangePermutationParity(pairs.begin(), pairs.end()), -1);
}

TEST(NumericUtilitiesTest, RoundsHalfAwayAndRefusesNonFinite) {
  EXPECT_EQ(iround(2.5), 3);
  EXPECT_EQ(iround(-2.5), -3);
  EXPECT_EQ(iround(2.4999), 2);
  EXPECT_THROW(iround(NAN), std::range_error);
  // This value is finite but far beyond the integer range, and is refused in the same way.
  EXPECT_THROW(iround(1e300), std::range_error);
}

// The arc cosine and sine stand in for libm's in the energies: a unit or two in the last place
// from it everywhere, exact at the ends, and NaN where libm gives NaN.
TEST(NumericUtilitiesTest, ArcCosineAndSineFollowLibm) {
  // Neighbouring doubles of the same sign have neighbouring bit patterns, so the integer
  // difference counts the steps between them. Zeros of opposite sign come out hugely apart.
  const auto ulps = [](double a, double b) {
    return std::int64_t{
        std::llabs(std::bit_cast<std::int64_t>(a) - std::bit_cast<std::int64_t>(b))};
  };
  std::vector<double> points = {-1.0,
                                -0.5,
                                -0.0,
                                0.0,
                                0.5,
                                1.0,
                                1e-300,
                                -1e-300,
                                std::nextafter(0.5, 0.0),
                                std::nextafter(0.5, 1.0),
                                std::nextafter(1.0, 0.0),
                                std::nextafter(-1.0, 0.0)};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int k = 0; k < 200000; ++k) {
    const double x = uniform(random);
    // Spread over the whole range, next to the ends, and near zero.
    points.insert(points.end(), {x, std::copysign(1.0 - std::fabs(x) * 1e-7, x), x * 1e-6});
  }
  // Only the worst distances are kept, so 600,012 points need just two checks.
  std::int64_t worstCosine = 0, worstSine = 0;
  for (const double x : points) {
    worstCosine = std::max(worstCosine, ulps(arcCosine(x), std::acos(x)));
    worstSine = std::max(worstSine, ulps(arcSine(x), std::asin(x)));
  }
  EXPECT_LE(worstCosine, 1);
  EXPECT_LE(worstSine, 2);
  EXPECT_EQ(arcCosine(1.0), 0.0);
  EXPECT_EQ(arcCosine(-1.0), std::acos(-1.0));
  EXPECT_EQ(arcSine(1.0), std::asin(1.0));
  // An equality check would accept 0.0 here, since both zeros compare equal.
  EXPECT_TRUE(std::signbit(arcSine(-0.0)));
  for (const double outside : {std::nextafter(1.0, 2.0), std::nextafter(-1.0, -2.0), 2.0,
                               std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(arcCosine(outside))) << outside;
    EXPECT_TRUE(std::isnan(arcSine(outside))) << outside;
  }
}
