#include <gtest/gtest.h>

#include <random>
#include <string>

#include "conformer/model/rank_refinement.h"

using namespace conformer::model;

namespace {

// An undirected graph with starting ranks, as the refinement reads it.
struct RankGraph {
  std::vector<std::size_t> first{0};
  std::vector<std::uint32_t> neighbours;
  std::vector<std::int64_t> ranks;
  std::string name;
};

RankGraph graphOf(std::size_t n, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges,
                  std::vector<std::int64_t> ranks, std::string name) {
  std::vector<std::vector<std::uint32_t>> adjacent(n);
  for (const auto& [a, b] : edges) {
    adjacent[a].push_back(b);
    adjacent[b].push_back(a);
  }
  RankGraph g;
  for (const auto& list : adjacent) {
    g.neighbours.insert(g.neighbours.end(), list.begin(), list.end());
    g.first.push_back(g.neighbours.size());
  }
  g.ranks = std::move(ranks);
  g.name = std::move(name);
  return g;
}

// Dense ranks from 1 of arbitrary labels.
std::vector<std::int64_t> denseRanks(const std::vector<int>& labels) {
  std::vector<int> sorted = labels;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::int64_t> ranks;
  for (int l : labels)
    ranks.push_back(std::lower_bound(sorted.begin(), sorted.end(), l) - sorted.begin() + 1);
  return ranks;
}

// Chains, rings, branched trees, fused rings and random molecule-like graphs with few
// distinct starting ranks (most atoms tied), small to long.
std::vector<RankGraph> refinementCorpus() {
  std::vector<RankGraph> corpus;
  std::mt19937 random(107);
  for (std::size_t n : {1u, 2u, 3u, 7u, 40u, 301u, 1200u}) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> chain, cycle;
    for (std::uint32_t i = 0; i + 1 < n; ++i) chain.emplace_back(i, i + 1);
    cycle = chain;
    if (n > 2) cycle.emplace_back(static_cast<std::uint32_t>(n - 1), 0);
    corpus.push_back(graphOf(n, chain, std::vector<std::int64_t>(n, 1), "chain"));
    corpus.push_back(graphOf(n, cycle, std::vector<std::int64_t>(n, 1), "ring"));
    // A chain with a side atom every third atom (a peptide's backbone shape).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> comb;
    std::vector<int> labels;
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t atom = next++;
      labels.push_back(static_cast<int>(i % 3));
      if (i > 0) comb.emplace_back(atom - (i % 3 == 0 ? 2 : 1), atom);
      if (i % 3 == 2) {
        comb.emplace_back(atom, next++);
        labels.push_back(5);
      }
    }
    corpus.push_back(graphOf(next, comb, denseRanks(labels), "comb"));
    for (int trial = 0; trial < 4; ++trial) {
      // A random tree with up to four neighbours per atom, then a few ring bonds.
      std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
      std::vector<int> degree(n, 0);
      for (std::uint32_t i = 1; i < n; ++i) {
        std::uint32_t parent;
        do parent = static_cast<std::uint32_t>(random() % i);
        while (degree[parent] >= 4);
        edges.emplace_back(parent, i);
        ++degree[parent];
        ++degree[i];
      }
      for (std::size_t k = 0; k < n / 10; ++k) {
        const auto a = static_cast<std::uint32_t>(random() % n);
        const auto b = static_cast<std::uint32_t>(random() % n);
        if (a != b && degree[a] < 4 && degree[b] < 4) {
          edges.emplace_back(a, b);
          ++degree[a];
          ++degree[b];
        }
      }
      std::vector<int> atomLabels(n);
      for (auto& l : atomLabels) l = static_cast<int>(random() % (trial + 1));
      corpus.push_back(graphOf(n, edges, denseRanks(atomLabels), "random"));
    }
    // Two copies of one random tree, unconnected: every atom has a twin.
    if (n >= 2) {
      const RankGraph& tree = corpus.back();
      std::vector<std::pair<std::uint32_t, std::uint32_t>> twin;
      for (std::uint32_t a = 0; a < n; ++a)
        for (std::size_t k = tree.first[a]; k < tree.first[a + 1]; ++k)
          if (a < tree.neighbours[k]) {
            twin.emplace_back(a, tree.neighbours[k]);
            twin.emplace_back(a + static_cast<std::uint32_t>(n),
                              tree.neighbours[k] + static_cast<std::uint32_t>(n));
          }
      std::vector<std::int64_t> ranks = tree.ranks;
      ranks.insert(ranks.end(), tree.ranks.begin(), tree.ranks.end());
      corpus.push_back(graphOf(2 * n, twin, ranks, "twins"));
    }
  }
  // Products past 2^64: a star of four neighbours each with a long distinct tail, so the
  // centre's neighbours carry high ranks.
  {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    std::uint32_t next = 1;
    for (int arm = 0; arm < 4; ++arm) {
      std::uint32_t previous = 0;
      for (int k = 0; k < 3000 + arm; ++k) {
        edges.emplace_back(previous, next);
        previous = next++;
      }
    }
    corpus.push_back(graphOf(next, edges, std::vector<std::int64_t>(next, 1), "star"));
  }
  return corpus;
}

}  // namespace

// The incremental refinement gives the ranks and the count of full rounds over every atom,
// number for number, in both products' forms and with ties broken or left.
TEST(RankRefinementTest, EqualsFullRoundsOnEveryGraph) {
  for (const RankGraph& g : refinementCorpus())
    for (bool fold : {false, true})
      for (bool breakTies : {false, true})
        for (bool withKeys : {false, true}) {
          // Keys that split the cells left tied, in an order of their own.
          std::vector<std::int64_t> keys(g.ranks.size());
          for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<std::int64_t>(i % 3);
          RankRefinementInput input;
          input.first = &g.first;
          input.neighbours = &g.neighbours;
          input.ranks = g.ranks;
          input.foldProduct = fold;
          input.breakTies = breakTies;
          if (withKeys) input.tieKey = [&](std::uint32_t a) { return keys[a]; };
          // Bond kinds alike from either end, told by the two atoms' numbers.
          std::vector<std::uint8_t> kinds(g.neighbours.size());
          for (std::uint32_t a = 0; a + 1 < g.first.size(); ++a)
            for (std::size_t k = g.first[a]; k < g.first[a + 1]; ++k)
              kinds[k] = static_cast<std::uint8_t>((a + g.neighbours[k]) % 3);
          if (withKeys && breakTies) input.bondKind = [&](std::size_t k) { return kinds[k]; };
          const RankRefinementResult expected = refineRanksByFullRounds(input);
          const RankRefinementResult got = refineRanksIncrementally(input);
          SCOPED_TRACE(g.name + " of " + std::to_string(g.ranks.size()) + (fold ? " folded" : "") +
                       (breakTies ? " ties broken" : "") + (withKeys ? " with keys" : ""));
          EXPECT_EQ(got.count, expected.count);
          EXPECT_EQ(got.ranks, expected.ranks);
          EXPECT_FALSE(got.byFullRounds);
          EXPECT_EQ(refineRanks(input).ranks, expected.ranks);
          if (breakTies) {
            EXPECT_EQ(static_cast<std::size_t>(got.count), g.ranks.size());
          }
        }
}

// The keys only split what the refinement leaves tied: atoms ranked apart without them keep
// their order, so a graph the refinement resolves is ranked as it was.
TEST(RankRefinementTest, TieKeysOnlySplitTies) {
  for (const RankGraph& g : refinementCorpus()) {
    std::vector<std::int64_t> keys(g.ranks.size());
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<std::int64_t>(i % 2);
    RankRefinementInput input;
    input.first = &g.first;
    input.neighbours = &g.neighbours;
    input.ranks = g.ranks;
    const RankRefinementResult plain = refineRanks(input);
    input.tieKey = [&](std::uint32_t a) { return keys[a]; };
    const RankRefinementResult keyed = refineRanks(input);
    SCOPED_TRACE(g.name + " of " + std::to_string(g.ranks.size()));
    EXPECT_GE(keyed.count, plain.count);
    if (static_cast<std::size_t>(plain.count) == g.ranks.size()) {
      EXPECT_EQ(keyed.ranks, plain.ranks);
    }
    std::size_t misordered = 0;
    for (std::size_t a = 0; a < g.ranks.size(); ++a)
      for (std::size_t b = a + 1; b < g.ranks.size() && b < a + 64; ++b)
        if ((plain.ranks[a] < plain.ranks[b]) != (keyed.ranks[a] < keyed.ranks[b]) &&
            plain.ranks[a] != plain.ranks[b])
          ++misordered;
    EXPECT_EQ(misordered, 0u);
  }
}
