#include "conformer/model/weighted_matching.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <optional>

namespace conformer::model {

namespace {

// The primal-dual blossom algorithm over vertices 0..n-1 and blossoms n..2n-1. Edge k has
// the endpoints 2k and 2k+1; mate[v] is the remote endpoint of v's matched edge or -1.
// Weights are scaled by 4 so every dual value and half slack stays integral.
class Blossoms {
 public:
  Blossoms(int n, std::vector<MatchingGraph::Edge> edges) : m_n(n), m_edges(std::move(edges)) {
    for (auto& e : m_edges) e.weight *= 4;
  }

  std::vector<int> run() {
    const int n = m_n, nedge = static_cast<int>(m_edges.size());
    std::vector<int> result(n, -1);
    if (nedge == 0) return result;
    std::int64_t maxWeight = 0;
    for (const auto& e : m_edges) maxWeight = std::max<std::int64_t>(maxWeight, e.weight);
    m_endpoint.resize(2 * nedge);
    m_neighbourEnds.assign(n, {});
    for (int k = 0; k < nedge; ++k) {
      m_endpoint[2 * k] = m_edges[k].u;
      m_endpoint[2 * k + 1] = m_edges[k].v;
      m_neighbourEnds[m_edges[k].u].push_back(2 * k + 1);
      m_neighbourEnds[m_edges[k].v].push_back(2 * k);
    }
    m_mate.assign(n, -1);
    m_label.assign(2 * n, 0);
    m_labelEnd.assign(2 * n, -1);
    m_inBlossom.resize(n);
    for (int v = 0; v < n; ++v) m_inBlossom[v] = v;
    m_blossomParent.assign(2 * n, -1);
    m_blossomChildren.assign(2 * n, {});
    m_blossomBase.assign(2 * n, -1);
    for (int v = 0; v < n; ++v) m_blossomBase[v] = v;
    m_blossomEnds.assign(2 * n, {});
    m_bestEdge.assign(2 * n, -1);
    m_blossomBestEdges.assign(2 * n, std::nullopt);
    for (int b = 2 * n - 1; b >= n; --b) m_unused.push_back(b);
    m_dual.assign(2 * n, 0);
    // Start every vertex dual at the largest weight so all slacks begin non-negative.
    for (int v = 0; v < n; ++v) m_dual[v] = maxWeight;
    m_allowEdge.assign(nedge, false);

    // Each stage grows alternating trees from the free vertices and ends in at most one
    // augmentation, so n stages are enough.
    for (int stage = 0; stage < n; ++stage) {
      // Labels: 1 = outer (S), 2 = inner (T), 0 = free; scanBlossom borrows bit 4 as a visit mark.
      std::fill(m_label.begin(), m_label.end(), 0);
      std::fill(m_bestEdge.begin(), m_bestEdge.end(), -1);
      for (int b = n; b < 2 * n; ++b) m_blossomBestEdges[b].reset();
      std::fill(m_allowEdge.begin(), m_allowEdge.end(), false);
      m_queue.clear();
      for (int v = 0; v < n; ++v)
        if (m_mate[v] == -1 && m_label[m_inBlossom[v]] == 0) assignLabel(v, 1, -1);
      bool augmented = false;
      for (;;) {
        while (!m_queue.empty() && !augmented) {
          const int v = m_queue.back();
          m_queue.pop_back();
          for (int p : m_neighbourEnds[v]) {
            const int k = p / 2, w = m_endpoint[p];
            if (m_inBlossom[v] == m_inBlossom[w]) continue;
            std::int64_t kslack = 0;
            // An edge once tight stays usable for the rest of the stage, so its slack is not
            // recomputed.
            if (!m_allowEdge[k]) {
              kslack = slack(k);
              if (kslack <= 0) m_allowEdge[k] = true;
            }
            if (m_allowEdge[k]) {
              if (m_label[m_inBlossom[w]] == 0) {
                // p ^ 1 is the endpoint back towards v: the label remembers how w was reached.
                assignLabel(w, 2, p ^ 1);
              } else if (m_label[m_inBlossom[w]] == 1) {
                const int base = scanBlossom(v, w);
                if (base >= 0) {
                  addBlossom(base, k);
                } else {
                  augmentMatching(k);
                  augmented = true;
                  break;
                }
              } else if (m_label[w] == 0) {
                // Inner vertex inside an inner blossom: label it for a later expansion of that
                // blossom.
                m_label[w] = 2;
                m_labelEnd[w] = p ^ 1;
              }
            } else if (m_label[m_inBlossom[w]] == 1) {
              const int b = m_inBlossom[v];
              if (m_bestEdge[b] == -1 || kslack < slack(m_bestEdge[b])) m_bestEdge[b] = k;
            } else if (m_label[w] == 0) {
              if (m_bestEdge[w] == -1 || kslack < slack(m_bestEdge[w])) m_bestEdge[w] = k;
            }
          }
        }
        if (augmented) break;

        // The dual step: 1 ends the search (a vertex dual reached zero, so the matching is
        // maximum), 2 makes an edge to a free vertex tight, 3 one between two outer blossoms, 4
        // lets an inner blossom's dual reach zero so it can be expanded.
        int deltaType = 1, deltaEdge = -1, deltaBlossom = -1;
        std::int64_t delta = *std::min_element(m_dual.begin(), m_dual.begin() + n);
        for (int v = 0; v < n; ++v)
          if (m_label[m_inBlossom[v]] == 0 && m_bestEdge[v] != -1) {
            const std::int64_t d = slack(m_bestEdge[v]);
            if (d < delta) {
              delta = d;
              deltaType = 2;
              deltaEdge = m_bestEdge[v];
            }
          }
        for (int b = 0; b < 2 * n; ++b)
          if (m_blossomParent[b] == -1 && m_label[b] == 1 && m_bestEdge[b] != -1) {
            // Both ends move by delta, so an outer-outer edge closes at half its slack.
            const std::int64_t d = slack(m_bestEdge[b]) / 2;
            if (d < delta) {
              delta = d;
              deltaType = 3;
              deltaEdge = m_bestEdge[b];
            }
          }
        for (int b = n; b < 2 * n; ++b)
          if (m_blossomBase[b] >= 0 && m_blossomParent[b] == -1 && m_label[b] == 2 &&
              m_dual[b] < delta) {
            delta = m_dual[b];
            deltaType = 4;
            deltaBlossom = b;
          }
        for (int v = 0; v < n; ++v) {
          if (m_label[m_inBlossom[v]] == 1)
            m_dual[v] -= delta;
          else if (m_label[m_inBlossom[v]] == 2)
            m_dual[v] += delta;
        }
        for (int b = n; b < 2 * n; ++b)
          if (m_blossomBase[b] >= 0 && m_blossomParent[b] == -1) {
            if (m_label[b] == 1)
              m_dual[b] += delta;
            else if (m_label[b] == 2)
              m_dual[b] -= delta;
          }
        if (deltaType == 1) break;
        if (deltaType == 2) {
          m_allowEdge[deltaEdge] = true;
          int i = m_edges[deltaEdge].u, j = m_edges[deltaEdge].v;
          if (m_label[m_inBlossom[i]] == 0) std::swap(i, j);
          m_queue.push_back(i);
        } else if (deltaType == 3) {
          m_allowEdge[deltaEdge] = true;
          m_queue.push_back(m_edges[deltaEdge].u);
        } else {
          expandBlossom(deltaBlossom, false);
        }
      }
      if (!augmented) break;
      // Outer blossoms whose dual reached zero are dissolved before the next stage, keeping the
      // duals feasible.
      for (int b = n; b < 2 * n; ++b)
        if (m_blossomParent[b] == -1 && m_blossomBase[b] >= 0 && m_label[b] == 1 && m_dual[b] == 0)
          expandBlossom(b, true);
    }
    for (int v = 0; v < n; ++v)
      if (m_mate[v] >= 0) result[v] = m_endpoint[m_mate[v]];
    return result;
  }

 private:
  std::int64_t slack(int k) const {
    const auto& e = m_edges[k];
    // Weights were scaled by 4, so this slack is in the same units as the duals.
    return m_dual[e.u] + m_dual[e.v] - 2 * static_cast<std::int64_t>(e.weight);
  }

  void leaves(int b, const std::function<void(int)>& visit) const {
    if (b < m_n) {
      visit(b);
      return;
    }
    for (int child : m_blossomChildren[b]) leaves(child, visit);
  }

  struct Walk {
    int position, step, endTrick;
  };
  // Where a walk round a blossom's cycle from `child` to its base starts, and in which
  // direction: the even-length way, so the path alternates.
  static Walk startWalk(const std::vector<int>& children, int child) {
    const int i =
        static_cast<int>(std::find(children.begin(), children.end(), child) - children.begin());
    if (i & 1) return {i - static_cast<int>(children.size()), 1, 0};
    return {i, -1, 1};
  }

  static int wrap(int j, std::size_t size) {
    const int s = static_cast<int>(size);
    return ((j % s) + s) % s;
  }

  void assignLabel(int w, int t, int p) {
    const int b = m_inBlossom[w];
    m_label[w] = m_label[b] = t;
    m_labelEnd[w] = m_labelEnd[b] = p;
    m_bestEdge[w] = m_bestEdge[b] = -1;
    if (t == 1) {
      leaves(b, [&](int v) { m_queue.push_back(v); });
    } else {
      const int base = m_blossomBase[b];
      assignLabel(m_endpoint[m_mate[base]], 1, m_mate[base] ^ 1);
    }
  }

  int scanBlossom(int v, int w) {
    std::vector<int> path;
    int base = -1;
    // Walk up from both ends in turn; the first blossom met twice is the common base, and
    // reaching two roots means an augmenting path.
    while (v != -1 || w != -1) {
      int b = m_inBlossom[v];
      if (m_label[b] & 4) {
        base = m_blossomBase[b];
        break;
      }
      path.push_back(b);
      m_label[b] = 5;
      if (m_labelEnd[b] == -1) {
        v = -1;
      } else {
        v = m_endpoint[m_labelEnd[b]];
        b = m_inBlossom[v];
        v = m_endpoint[m_labelEnd[b]];
      }
      if (w != -1) std::swap(v, w);
    }
    for (int b : path) m_label[b] = 1;
    return base;
  }

  void addBlossom(int base, int k) {
    int v = m_edges[k].u, w = m_edges[k].v;
    const int bb = m_inBlossom[base];
    int bv = m_inBlossom[v], bw = m_inBlossom[w];
    const int b = m_unused.back();
    m_unused.pop_back();
    m_blossomBase[b] = base;
    m_blossomParent[b] = -1;
    m_blossomParent[bb] = b;
    std::vector<int>& path = m_blossomChildren[b];
    std::vector<int>& ends = m_blossomEnds[b];
    path.clear();
    ends.clear();
    while (bv != bb) {
      m_blossomParent[bv] = b;
      path.push_back(bv);
      ends.push_back(m_labelEnd[bv]);
      v = m_endpoint[m_labelEnd[bv]];
      bv = m_inBlossom[v];
    }
    // The cycle is stored from the base round to the base: v's side reversed, then w's side.
    path.push_back(bb);
    std::reverse(path.begin(), path.end());
    std::reverse(ends.begin(), ends.end());
    ends.push_back(2 * k);
    while (bw != bb) {
      m_blossomParent[bw] = b;
      path.push_back(bw);
      ends.push_back(m_labelEnd[bw] ^ 1);
      w = m_endpoint[m_labelEnd[bw]];
      bw = m_inBlossom[w];
    }
    m_label[b] = 1;
    m_labelEnd[b] = m_labelEnd[bb];
    // A new blossom starts with a zero dual so the duals stay feasible.
    m_dual[b] = 0;
    leaves(b, [&](int leaf) {
      if (m_label[m_inBlossom[leaf]] == 2) m_queue.push_back(leaf);
      m_inBlossom[leaf] = b;
    });
    // Keep, per neighbouring outer blossom, only the least-slack edge: the delta search then looks
    // at one candidate per pair instead of every edge of every leaf.
    std::vector<int> bestEdgeTo(2 * m_n, -1);
    for (int child : path) {
      std::vector<std::vector<int>> lists;
      if (!m_blossomBestEdges[child]) {
        leaves(child, [&](int leaf) {
          std::vector<int> list;
          for (int p : m_neighbourEnds[leaf]) list.push_back(p / 2);
          lists.push_back(std::move(list));
        });
      } else {
        lists.push_back(*m_blossomBestEdges[child]);
      }
      for (const auto& list : lists)
        for (int e : list) {
          int i = m_edges[e].u, j = m_edges[e].v;
          if (m_inBlossom[j] == b) std::swap(i, j);
          const int bj = m_inBlossom[j];
          if (bj != b && m_label[bj] == 1 &&
              (bestEdgeTo[bj] == -1 || slack(e) < slack(bestEdgeTo[bj])))
            bestEdgeTo[bj] = e;
        }
      m_blossomBestEdges[child].reset();
      m_bestEdge[child] = -1;
    }
    std::vector<int> best;
    for (int e : bestEdgeTo)
      if (e != -1) best.push_back(e);
    m_bestEdge[b] = -1;
    for (int e : best)
      if (m_bestEdge[b] == -1 || slack(e) < slack(m_bestEdge[b])) m_bestEdge[b] = e;
    m_blossomBestEdges[b] = std::move(best);
  }

  void expandBlossom(int b, bool endStage) {
    // A copy: the recursion below clears and reuses this blossom's slot.
    const std::vector<int> children = m_blossomChildren[b];
    for (int s : children) {
      m_blossomParent[s] = -1;
      if (s < m_n)
        m_inBlossom[s] = s;
      else if (endStage && m_dual[s] == 0)
        expandBlossom(s, endStage);
      else
        leaves(s, [&](int v) { m_inBlossom[v] = s; });
    }
    // Mid-stage an inner blossom must leave its children labelled so the alternating tree survives:
    // the even path from the entry child to the base stays in the tree, alternately inner and
    // outer.
    if (!endStage && m_label[b] == 2) {
      const std::vector<int>& ends = m_blossomEnds[b];
      const int entryChild = m_inBlossom[m_endpoint[m_labelEnd[b] ^ 1]];
      auto [j, jstep, endTrick] = startWalk(children, entryChild);
      int p = m_labelEnd[b];
      while (j != 0) {
        m_label[m_endpoint[p ^ 1]] = 0;
        m_label[m_endpoint[ends[wrap(j - endTrick, ends.size())] ^ endTrick ^ 1]] = 0;
        assignLabel(m_endpoint[p ^ 1], 2, p);
        m_allowEdge[ends[wrap(j - endTrick, ends.size())] / 2] = true;
        j += jstep;
        p = ends[wrap(j - endTrick, ends.size())] ^ endTrick;
        m_allowEdge[p / 2] = true;
        j += jstep;
      }
      int bv = children[wrap(j, children.size())];
      m_label[m_endpoint[p ^ 1]] = m_label[bv] = 2;
      m_labelEnd[m_endpoint[p ^ 1]] = m_labelEnd[bv] = p;
      m_bestEdge[bv] = -1;
      j += jstep;
      // Children on the odd path drop out of the tree, unless a leaf was reached from outside.
      while (children[wrap(j, children.size())] != entryChild) {
        bv = children[wrap(j, children.size())];
        if (m_label[bv] == 1) {
          j += jstep;
          continue;
        }
        int labelled = -1;
        leaves(bv, [&](int v) {
          if (labelled == -1 && m_label[v] != 0) labelled = v;
        });
        if (labelled != -1) {
          m_label[labelled] = 0;
          m_label[m_endpoint[m_mate[m_blossomBase[bv]]]] = 0;
          assignLabel(labelled, 2, m_labelEnd[labelled]);
        }
        j += jstep;
      }
    }
    m_label[b] = m_labelEnd[b] = -1;
    m_blossomChildren[b].clear();
    m_blossomEnds[b].clear();
    m_blossomBase[b] = -1;
    m_blossomBestEdges[b].reset();
    m_bestEdge[b] = -1;
    m_unused.push_back(b);
  }

  void augmentBlossom(int b, int v) {
    int t = v;
    while (m_blossomParent[t] != b) t = m_blossomParent[t];
    if (t >= m_n) augmentBlossom(t, v);
    std::vector<int>& children = m_blossomChildren[b];
    std::vector<int>& ends = m_blossomEnds[b];
    const int i =
        static_cast<int>(std::find(children.begin(), children.end(), t) - children.begin());
    auto [j, jstep, endTrick] = startWalk(children, t);
    while (j != 0) {
      j += jstep;
      t = children[wrap(j, children.size())];
      const int p = ends[wrap(j - endTrick, ends.size())] ^ endTrick;
      if (t >= m_n) augmentBlossom(t, m_endpoint[p]);
      j += jstep;
      t = children[wrap(j, children.size())];
      if (t >= m_n) augmentBlossom(t, m_endpoint[p ^ 1]);
      m_mate[m_endpoint[p]] = p ^ 1;
      m_mate[m_endpoint[p ^ 1]] = p;
    }
    // The child that holds the new mate becomes the blossom's base.
    std::rotate(children.begin(), children.begin() + i, children.end());
    std::rotate(ends.begin(), ends.begin() + i, ends.end());
    m_blossomBase[b] = m_blossomBase[children[0]];
  }

  void augmentMatching(int k) {
    // Flip matched and unmatched edges along both halves of the path, from the new edge to each
    // root.
    const int ends[2][2] = {{m_edges[k].u, 2 * k + 1}, {m_edges[k].v, 2 * k}};
    for (const auto& start : ends) {
      int s = start[0], p = start[1];
      for (;;) {
        const int bs = m_inBlossom[s];
        if (bs >= m_n) augmentBlossom(bs, s);
        m_mate[s] = p;
        if (m_labelEnd[bs] == -1) break;
        const int t = m_endpoint[m_labelEnd[bs]];
        const int bt = m_inBlossom[t];
        s = m_endpoint[m_labelEnd[bt]];
        const int j = m_endpoint[m_labelEnd[bt] ^ 1];
        if (bt >= m_n) augmentBlossom(bt, j);
        m_mate[j] = m_labelEnd[bt];
        p = m_labelEnd[bt] ^ 1;
      }
    }
  }

  int m_n;
  std::vector<MatchingGraph::Edge> m_edges;
  std::vector<int> m_endpoint;
  std::vector<std::vector<int>> m_neighbourEnds;
  std::vector<int> m_mate, m_label, m_labelEnd, m_inBlossom, m_blossomParent, m_blossomBase;
  std::vector<std::vector<int>> m_blossomChildren, m_blossomEnds;
  std::vector<int> m_bestEdge;
  std::vector<std::optional<std::vector<int>>> m_blossomBestEdges;
  std::vector<int> m_unused;
  std::vector<std::int64_t> m_dual;
  std::vector<bool> m_allowEdge;
  std::vector<int> m_queue;
};

}  // namespace

std::unique_ptr<MatchingGraph> MakeMatchingGraph(int n) {
  auto graph = std::make_unique<MatchingGraph>();
  graph->vertexCount = n;
  return graph;
}

void AddMatchingEdge(MatchingGraph* graph, int u, int v, int weight) {
  const bool valid =
      graph && u != v && u >= 1 && v >= 1 && u <= graph->vertexCount && v <= graph->vertexCount;
  assert(valid);
  if (valid) graph->edges.push_back({u, v, weight});
}

void FreeMatchingGraph(std::unique_ptr<MatchingGraph>& graph) {
  graph.reset();
}

std::vector<int> WeightedMatcher::match(const MatchingGraph& graph) {
  std::vector<MatchingGraph::Edge> edges;
  // Negative edges can never be in a maximum-weight matching; leaving them out keeps the
  // initial duals at the largest positive weight.
  for (const auto& e : graph.edges)
    if (e.weight >= 0) edges.push_back({e.u - 1, e.v - 1, e.weight});
  const std::vector<int> mates = Blossoms(graph.vertexCount, std::move(edges)).run();
  // 1-based mates with 0 for an unmatched vertex, as callers index atoms from 1.
  std::vector<int> result(static_cast<std::size_t>(graph.vertexCount) + 2, 0);
  for (int v = 0; v < graph.vertexCount; ++v) result[v + 1] = mates[v] + 1;
  return result;
}

std::vector<int> WeightedMatcher::maximumMatching(const MatchingGraph& graph, int maximise) {
  assert(maximise == 1);
  (void)maximise;
  return match(graph);
}

}  // namespace conformer::model
