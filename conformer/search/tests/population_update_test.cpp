/*
 * Checks how the genetic search cuts a merged population down to its target size. Hand-made
 * members carry two scores and one point on the x axis, so dominance and distance can be set
 * independently. updatePopulation ranks members by how many others dominate them, orders equals by
 * niche count, keeps the best and hands the rest to freeGenomes. The tests cover a normal cut, a
 * front larger than the target and the removal of a crowded duplicate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "conformer/search/conf_ga.h"

namespace conformer::search {
namespace {

// The tolerance of 0.0 makes scores compare exactly, so a small difference is enough for one
// member to dominate another.
ConfGenome::Pointer member(double e1, double e2, double x) {
  ConfGenome::Pointer g = ConfGenome::create(ComplexTransform());
  g->scores = {TolerantScore<double>(e1, true, 0.0), TolerantScore<double>(e2, true, 0.0)};
  g->referencePoints = {{x, 0, 0}};
  return g;
}

ConfGA searchOf(int populationSize) {
  ConfGA ga;
  ga.populationSize = populationSize;
  ga.removeCrowded = false;
  ga.nicheRadius = 5.0;
  ga.hasQuery = true;  // compared in place: distances along x
  // One atom and one identity mapping reduce the distance between two members to the difference of
  // their x values.
  ga.distances.rmsdAtoms = {0};
  ga.distances.symmetryMappings = {{0}};
  return ga;
}

// Six non-dominated members, and fourteen each dominated by exactly one of them.
std::vector<ConfGenome::Pointer> twoRuns() {
  std::vector<ConfGenome::Pointer> members;
  for (int k = 0; k < 6; ++k) members.push_back(member(k, 10 - k, 1.3 * k));
  for (int j = 0; j < 14; ++j) {
    const int k = j % 6;
    // The step t is 0.25, 0.5 or 0.75. For j = 7, k is 1 and t is 0.5, giving scores (1.5, 9.5):
    // worse than (1, 9) in both, but better than (0, 10) in the second and (2, 8) in the first.
    // Keeping t below 1 is what leaves a single dominator.
    const double t = 0.25 * (j / 6 + 1);
    members.push_back(member(k + t, 11 - k - t, 0.7 * j * std::sqrt(j + 1.0)));
  }
  return members;
}

TEST(PopulationUpdateTest, KeepsTheFrontAndTheLeastCrowdedOfTheNextRun) {
  ConfGA ga = searchOf(10);
  ga.population = twoRuns();
  // The order before the update is saved, since the update rearranges the population and the
  // expectations refer to places in this list.
  const std::vector<ConfGenome::Pointer> merged = ga.population;
  // Niche counts over all twenty, as the update sees them without crowding.
  ConformerDistances reference = ga.distances;
  reference.hasQuery = true;
  reference.nicheRadius = ga.nicheRadius;
  std::vector<std::pair<double, ConfGenome*>> second;
  for (std::size_t i = 6; i < merged.size(); ++i)
    second.push_back({reference.getNicheCount(merged[i], merged), merged[i].get()});
  // A stable sort leaves members with equal niche counts in their merged order, the order expected
  // from the update as well.
  std::stable_sort(second.begin(), second.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  ga.updatePopulation();
  ASSERT_EQ(ga.population.size(), 10u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(ga.population[i], merged[i]) << i;
    EXPECT_EQ(ga.population[i]->dominatorCount, 0);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ga.population[6 + i].get(), second[i].second) << i;
    EXPECT_EQ(ga.population[6 + i]->dominatorCount, 1);
  }
  ASSERT_EQ(ga.freeGenomes.size(), 10u);
  // The ten that did not fit are released in rank order, continuing where the four kept ones stop.
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(ga.freeGenomes[i].get(), second[4 + i].second);
  EXPECT_EQ(ga.workingPopulation, ga.population);
}

TEST(PopulationUpdateTest, FrontGrowsOrIsCutAsAllowed) {
  struct Case {
    const char* label;
    int populationSize;
    bool growth;
    std::size_t kept;
  };
  const Case cases[] = {{"fits: only ranked", 20, true, 20},
                        {"front larger than the target, growth", 4, true, 6},
                        {"front larger than the target, no growth", 4, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ConfGA ga = searchOf(c.populationSize);
    ga.allowPopulationGrowth = c.growth;
    ga.population = twoRuns();
    std::ostringstream statistics;
    ga.output = &statistics;
    ga.verbosity = 1;
    ga.updatePopulation();
    EXPECT_EQ(ga.population.size(), c.kept);
    // Each of the twenty members must be either kept or released, so none is lost or held twice.
    EXPECT_EQ(ga.population.size() + ga.freeGenomes.size(), 20u);
    if (c.kept < 20) {
      for (const auto& g : ga.population) EXPECT_EQ(g->dominatorCount, 0);
    }
    // When the population already fits, it is only ranked and no statistics are printed, even with
    // verbosity 1.
    EXPECT_EQ(statistics.str().empty(), c.kept == 20);
  }
}

TEST(PopulationUpdateTest, CrowdedDuplicateGoesAndIsReported) {
  ConfGA ga = searchOf(2);
  ga.removeCrowded = true;
  ga.RMSDtol = 0.25;
  ga.verbosity = 1;
  std::ostringstream statistics;
  ga.output = &statistics;
  ga.scoreTolerance = 0.5;
  // Two identical non-dominated members and a third far away.
  ga.population = {member(0, 10, 0.0), member(0, 10, 0.0), member(5, 5, 20.0)};
  // Of the two identical members the earlier survives, so the second is remembered before the
  // update to be looked for in freeGenomes.
  const ConfGenome::Pointer later = ga.population[1];
  ga.updatePopulation();
  ASSERT_EQ(ga.population.size(), 2u);
  EXPECT_TRUE(std::find(ga.population.begin(), ga.population.end(), later) == ga.population.end());
  ASSERT_EQ(ga.freeGenomes.size(), 1u);
  EXPECT_EQ(ga.freeGenomes[0], later);
  EXPECT_EQ(statistics.str(),
            "\rgeneration   minE   averageE   stdevE    removedCrowded    popsize   Ethreshold   "
            "diversity   exactDuplicates\n"
            "\r0    10    10    0    1    2    0.5    0.666667    1\n");
}

}  // namespace
}  // namespace conformer::search
