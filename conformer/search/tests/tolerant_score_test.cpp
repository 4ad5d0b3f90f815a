/*
 * Checks scores that count as different only when they lie further apart than a tolerance, and the
 * Pareto ranking built on them. isBetterThan decides a single objective, paretoCompare combines
 * the objectives of two candidates into 1 (first better), 0 (second better) or 2 (neither), and
 * countDominators applies this idea across a population.
 */
#include "conformer/search/tolerant_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace conformer::search {

using namespace conformer::model;

namespace {

using Score = TolerantScore<double>;
using Scores = std::vector<Score>;

// Makes one minimised objective per value, all sharing the same tolerance.
Scores energies(std::vector<double> values, double tolerance) {
  Scores s;
  for (double v : values) s.push_back(Score(v, true, tolerance));
  return s;
}

TEST(TolerantScoreTest, BetterOnlyByMoreThanTheTolerance) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* label;
    double a, b, tolerance;
    bool minimise;
    bool aBetter, bBetter;
  };
  const Case cases[] = {
      {"lower by more than the tolerance", 1.0, 3.0, 1.5, true, true, false},
      {"lower by less than the tolerance", 1.0, 2.0, 1.5, true, false, false},
      {"lower by exactly the tolerance", 1.0, 2.5, 1.5, true, false, false},
      {"zero tolerance is strict", 1.0, 1.0 + 1e-12, 0.0, true, true, false},
      {"negative tolerance is strict", 1.0, 1.0, -1.0, true, false, false},
      {"maximised: higher wins", 5.0, 2.0, 1.0, false, true, false},
      {"maximised: within tolerance ties", 5.0, 4.5, 1.0, false, false, false},
      {"NaN against a number", nan, 1.0, 0.0, true, false, false},
      {"number against NaN", 1.0, nan, 0.0, true, false, false},
  };
  // Each pair is tried both ways round, since a tie means that neither side is better. The margin
  // must exceed the tolerance: 1.0 against 2.5 with 1.5 is a tie, against 3.0 it is a win. NaN
  // ties with numbers in both directions.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Score a(c.a, c.minimise, c.tolerance), b(c.b, c.minimise, c.tolerance);
    EXPECT_EQ(a.isBetterThan(b), c.aBetter);
    EXPECT_EQ(b.isBetterThan(a), c.bBetter);
    const int expected = c.aBetter ? 1 : c.bBetter ? 0 : 2;
    EXPECT_EQ(paretoCompare({a}, {b}), expected);
  }
}

TEST(TolerantScoreTest, ParetoComparisonOverSeveralObjectives) {
  struct Case {
    const char* label;
    Scores a, b;
    int expected;
  };
  // In the first case 1 beats 3 by 2, while 5 and 5.2 differ by less than 0.5 and tie, so a single
  // win without a loss is enough. A win and a loss together give 2, as do lists of unequal length,
  // even where the shared entry would decide.
  const Case cases[] = {
      {"better in one, tied in the other", energies({1, 5}, 0.5), energies({3, 5.2}, 0.5), 1},
      {"mirror", energies({3, 5.2}, 0.5), energies({1, 5}, 0.5), 0},
      {"better first, worse second", energies({1, 9}, 0.5), energies({3, 5}, 0.5), 2},
      {"worse first, better second", energies({3, 5}, 0.5), energies({1, 9}, 0.5), 2},
      {"all tied", energies({1, 5}, 0.5), energies({1.2, 4.9}, 0.5), 2},
      {"different lengths", energies({1}, 0.0), energies({3, 5}, 0.0), 2},
      {"longer against shorter", energies({1, 2}, 0.0), energies({3}, 0.0), 2},
      {"empty", energies({}, 0.0), energies({}, 0.0), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(paretoCompare(c.a, c.b), c.expected);
  }
}

TEST(TolerantScoreTest, EqualityAndWindowIgnoreDirectionAndTolerance) {
  const Score a(2.0, true, 5.0), b(2.0, false, 0.0);
  EXPECT_TRUE(a == b);
  // The window includes its edge: 3.0 and 1.0 are both exactly 1.0 away from 2.0 and pass, while
  // 1e-9 more fails even though a's own tolerance is 5.
  EXPECT_TRUE(a.isWithin(Score(3.0, true, 0.0), 1.0));
  EXPECT_TRUE(a.isWithin(Score(1.0, true, 0.0), 1.0));
  EXPECT_FALSE(a.isWithin(Score(3.0 + 1e-9, true, 0.0), 1.0));
}

TEST(TolerantScoreTest, DominatorCountsOfAPopulation) {
  // Four genomes on two objectives: the first two are on the front, the third is dominated by
  // both, the fourth by all three.
  std::vector<Scores> population = {energies({0, 10}, 0.5), energies({10, 0}, 0.5),
                                    energies({11, 11}, 0.5), energies({12, 12}, 0.5)};
  // Starting from -1 shows that the zeros expected for the front are really written.
  std::vector<int> counts(population.size(), -1);
  // The second accessor finds the slot from the element's address, so it works only if it is
  // handed references into `population`, not copies.
  countDominators(
      population.begin(), population.end(), [](const Scores& s) -> const Scores& { return s; },
      [&](const Scores& s) -> int& { return counts[std::size_t(&s - population.data())]; });
  // {0, 10} and {10, 0} each win one objective, so neither dominates. {11, 11} loses to both by at
  // least 1, more than the tolerance of 0.5, and {12, 12} loses to {11, 11} as well.
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 2, 3}));
}

}  // namespace
}  // namespace conformer::search
