/*
 * Checks maximum-weight matching on small hand-made graphs and on 400 random ones from a fixed
 * seed. For the random graphs the mates are checked for consistency, reduced to a total weight and
 * compared with an exhaustive search over the same edges. Vertices count from 1, and a mate of 0
 * means unmatched.
 */
#include <gtest/gtest.h>

#include <random>

#include "conformer/model/weighted_matching.h"

using namespace conformer::model;

namespace {

std::vector<int> runMatching(int n, const std::vector<MatchingGraph::Edge>& edges) {
  auto graph = MakeMatchingGraph(n);
  for (const auto& e : edges) AddMatchingEdge(graph.get(), e.u, e.v, e.weight);
  WeightedMatcher matcher;
  std::vector<int> mates = matcher.match(*graph);
  FreeMatchingGraph(graph);
  return mates;
}

// The best total weight over all matchings, by trying every edge in or out.
long bruteForce(const std::vector<MatchingGraph::Edge>& edges, std::size_t next,
                std::vector<bool>& used) {
  if (next == edges.size()) return 0;
  // The best total without this edge; the branch below tries it only if both ends are free, and
  // releases them afterwards so the caller sees `used` unchanged.
  long best = bruteForce(edges, next + 1, used);
  const auto& e = edges[next];
  if (!used[e.u] && !used[e.v]) {
    used[e.u] = used[e.v] = true;
    best = std::max(best, e.weight + bruteForce(edges, next + 1, used));
    used[e.u] = used[e.v] = false;
  }
  return best;
}

// Total weight of the matching the mates describe, checking that it is one.
long matchedWeight(int n, const std::vector<MatchingGraph::Edge>& edges,
                   const std::vector<int>& mates) {
  long total = 0;
  for (int v = 1; v <= n; ++v) {
    if (mates[v] == 0) continue;
    EXPECT_EQ(mates[mates[v]], v);
    // A pair shows up at both of its ends, so its weight is added only at the lower one.
    if (mates[v] < v) continue;
    long best = -1;
    for (const auto& e : edges)
      if ((e.u == v && e.v == mates[v]) || (e.v == v && e.u == mates[v]))
        best = std::max<long>(best, e.weight);
    EXPECT_GE(best, 0) << "matched pair without an edge of non-negative weight";
    total += best;
  }
  return total;
}

}  // namespace

TEST(WeightedMatchingTest, SmallCases) {
  auto path = runMatching(3, {{1, 2, 5}, {2, 3, 7}});
  // The edges share vertex 2, so only one can be taken, and 7 beats 5.
  EXPECT_EQ(path[1], 0);
  EXPECT_EQ(path[2], 3);
  EXPECT_EQ(path[3], 2);
  auto triangle = runMatching(3, {{1, 2, 1}, {2, 3, 1}, {1, 3, 1}});
  // Which edge wins the tie is left open; three vertices always leave one unmatched.
  EXPECT_EQ((triangle[1] != 0) + (triangle[2] != 0) + (triangle[3] != 0), 2);
  auto negative = runMatching(2, {{1, 2, -3}});
  // The result has n + 2 entries: for two vertices, entries 1 and 2 are the mates and entries 0
  // and 3 stay zero.
  EXPECT_EQ(negative, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(runMatching(2, {}), (std::vector<int>{0, 0, 0, 0}));
  // The older calling form gives the same.
  auto graph = newMatchingGraph(2);
  addMatchingEdge(graph.get(), 1, 2, 4);
  EXPECT_EQ(WeightedMatcher().maximumMatching(*graph, 1)[1], 2);
  freeMatchingGraph(graph);
  EXPECT_EQ(graph, nullptr);
}

TEST(WeightedMatchingTest, EqualsBruteForceOnRandomGraphs) {
  std::mt19937 generator(2024);
  for (int trial = 0; trial < 400; ++trial) {
    // Gives 2 to 10 vertices; below, the edge chance is 20 to 89 percent and weights run from -4
    // to 20.
    const int n = 2 + static_cast<int>(generator() % 9);
    std::vector<MatchingGraph::Edge> edges;
    const int density = 20 + static_cast<int>(generator() % 70);
    for (int u = 1; u <= n; ++u)
      for (int v = u + 1; v <= n; ++v)
        if (static_cast<int>(generator() % 100) < density)
          edges.push_back({u, v, static_cast<int>(generator() % 25) - 4});
    SCOPED_TRACE("trial " + std::to_string(trial));
    const auto mates = runMatching(n, edges);
    std::vector<bool> used(n + 1, false);
    // Totals are compared rather than mates, since several matchings can share the best weight.
    EXPECT_EQ(matchedWeight(n, edges, mates), bruteForce(edges, 0, used));
  }
}
