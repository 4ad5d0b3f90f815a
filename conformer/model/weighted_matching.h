// Maximum-weight matching on small general graphs with integer edge weights.
#pragma once

#include <memory>
#include <vector>

namespace conformer::model {

// Vertices 1..n; each undirected edge is kept once with its weight. Parallel edges are
// accepted.
struct MatchingGraph {
  struct Edge {
    int u, v, weight;
  };
  int vertexCount = 0;
  std::vector<Edge> edges;
};

std::unique_ptr<MatchingGraph> MakeMatchingGraph(int n);
// Adds the edge u-v; an edge with u = v or an end outside 1..n is ignored.
void AddMatchingEdge(MatchingGraph* graph, int u, int v, int weight);
void FreeMatchingGraph(std::unique_ptr<MatchingGraph>& graph);

// One matching run: Edmonds' blossom method in the primal-dual form, in integer arithmetic.
class WeightedMatcher {
 public:
  // Entries 1..n of the result (size n + 2) hold each vertex's partner, 0 when unmatched.
  // The matching has maximum total weight; edges of negative weight are never used.
  std::vector<int> match(const MatchingGraph& graph);
  // The same through the older calling form; `maximise` must be 1.
  std::vector<int> maximumMatching(const MatchingGraph& graph, int maximise);
};

// Older names of the graph functions.
inline std::unique_ptr<MatchingGraph> newMatchingGraph(int n) {
  return MakeMatchingGraph(n);
}
inline void addMatchingEdge(MatchingGraph* graph, int u, int v, int weight) {
  AddMatchingEdge(graph, u, v, weight);
}
inline void freeMatchingGraph(std::unique_ptr<MatchingGraph>& graph) {
  FreeMatchingGraph(graph);
}

}  // namespace conformer::model
