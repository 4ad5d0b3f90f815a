// Minimum cycle basis block by block. Each block's candidate rings come from breadth-first
// searches from each of its atoms, every bond that meets an atom already reached closing a
// ring through the two search paths (Horton's candidates); the candidates are taken smallest
// first when independent of those taken. A block of few atoms is searched whole; a large one
// to a small depth first, which finds the faces of fused systems in time proportional to their
// size, and what then still misses (the rings around a nanotube or a torus) is found one ring
// at a time as the shortest cycle that a vector orthogonal to the rings taken meets an odd
// number of times (de Pina's method).
#include "conformer/model/ring_perception.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace conformer::model {

namespace {

using u32 = std::uint32_t;
constexpr u32 kNone = std::numeric_limits<u32>::max();

// Blocks up to this many atoms get the whole search from every atom.
constexpr std::size_t kWholeSearchAtoms = 32;
// Search depths of the rounds on a large block: rings of up to 7, then up to 13 atoms.
constexpr u32 kFirstDepth = 3;
constexpr u32 kSecondDepth = 6;
// Search steps above which the rings a first round leaves are not looked for one at a time.
constexpr double kWitnessWork = 5e7;

struct Block {
  std::vector<u32> vertices;  // global numbers, ascending
  std::vector<u32> edges;     // global numbers
};

// The biconnected components with a cycle (iterative, so a long chain cannot exhaust the stack).
std::vector<Block> findBlocks(const RingSearchGraph& g) {
  const std::size_t n = g.vertexCount();
  std::vector<u32> disc(n, kNone), low(n, 0);
  std::vector<u32> edgeStack;
  std::vector<Block> blocks;
  struct Frame {
    u32 vertex;
    u32 via;  // edge we came by, kNone at the root
    u32 next;
  };
  std::vector<Frame> stack;
  std::vector<u32> endpointA(g.edgeCount, kNone), endpointB(g.edgeCount, kNone);
  for (u32 v = 0; v < n; ++v)
    for (u32 k = g.first[v]; k < g.first[v + 1]; ++k) {
      const u32 e = g.edge[k];
      if (endpointA[e] == kNone)
        endpointA[e] = v;
      else if (endpointA[e] != v)
        endpointB[e] = v;
    }
  std::vector<u32> mark(n, kNone);
  u32 counter = 0;
  for (u32 start = 0; start < n; ++start) {
    if (disc[start] != kNone) continue;
    disc[start] = low[start] = counter++;
    stack.assign(1, {start, kNone, g.first[start]});
    while (!stack.empty()) {
      Frame& f = stack.back();
      const u32 v = f.vertex;
      if (f.next < g.first[v + 1]) {
        const u32 k = f.next++;
        const u32 e = g.edge[k];
        if (e == f.via) continue;
        const u32 w = g.neighbour[k];
        if (disc[w] == kNone) {
          edgeStack.push_back(e);
          disc[w] = low[w] = counter++;
          stack.push_back({w, e, g.first[w]});
        } else if (disc[w] < disc[v]) {
          edgeStack.push_back(e);
          low[v] = std::min(low[v], disc[w]);
        }
        continue;
      }
      const u32 via = f.via;
      stack.pop_back();
      if (via == kNone) continue;
      const u32 u = stack.back().vertex;
      low[u] = std::min(low[u], low[v]);
      if (low[v] < disc[u]) continue;
      // u separates what lies below v: the edges pushed since `via` form one block.
      Block block;
      for (;;) {
        const u32 e = edgeStack.back();
        edgeStack.pop_back();
        block.edges.push_back(e);
        if (e == via) break;
      }
      if (block.edges.size() < 2) continue;  // a bridge
      const u32 id = static_cast<u32>(blocks.size());
      for (const u32 e : block.edges)
        for (const u32 x : {endpointA[e], endpointB[e]})
          if (mark[x] != id) {
            mark[x] = id;
            block.vertices.push_back(x);
          }
      std::sort(block.vertices.begin(), block.vertices.end());
      blocks.push_back(std::move(block));
    }
  }
  return blocks;
}

// GF(2) vectors over a block's edges outside a spanning tree: these coordinates describe a
// cycle completely, in a third of the words the edges would take.
using Words = std::vector<std::uint64_t>;

bool testBit(const Words& w, u32 b) {
  return (w[b >> 6] >> (b & 63)) & 1u;
}
void flipBit(Words& w, u32 b) {
  w[b >> 6] ^= std::uint64_t{1} << (b & 63);
}
void xorInto(Words& into, const Words& from) {
  for (std::size_t i = 0; i < into.size(); ++i) into[i] ^= from[i];
}
u32 lowestBit(const Words& w) {
  for (std::size_t i = 0; i < w.size(); ++i)
    if (w[i]) return static_cast<u32>(i * 64 + static_cast<std::size_t>(__builtin_ctzll(w[i])));
  return kNone;
}
bool oddOverlap(const Words& a, const Words& b) {
  unsigned parity = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    parity ^= static_cast<unsigned>(__builtin_popcountll(a[i] & b[i])) & 1u;
  return parity != 0;
}

struct Ring {
  RingMembers members;     // global vertex numbers, ascending
  std::vector<u32> edges;  // local edge numbers
};

// Candidates end to end: candidate c's members (ascending) and edges.
struct Found {
  std::vector<u32> members, edges;
  std::vector<u32> memberStart{0}, edgeStart{0};
  std::size_t count() const { return memberStart.size() - 1; }
  std::size_t size(std::size_t c) const { return memberStart[c + 1] - memberStart[c]; }
  const u32* memberData(std::size_t c) const { return members.data() + memberStart[c]; }
  bool less(std::size_t a, std::size_t b) const {
    if (size(a) != size(b)) return size(a) < size(b);
    return std::lexicographical_compare(memberData(a), memberData(a) + size(a), memberData(b),
                                        memberData(b) + size(b));
  }
  bool same(std::size_t a, std::size_t b) const {
    return size(a) == size(b) && std::equal(memberData(a), memberData(a) + size(a), memberData(b));
  }
  Ring ring(std::size_t c) const {
    Ring r;
    r.members.assign(memberData(c), memberData(c) + size(c));
    r.edges.assign(edges.begin() + edgeStart[c], edges.begin() + edgeStart[c + 1]);
    return r;
  }
};

bool membersLess(const RingMembers& a, const RingMembers& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

class BlockSearch {
 public:
  BlockSearch(const RingSearchGraph& g, const Block& block) : m_block(block) {
    const std::size_t n = block.vertices.size();
    m_rank = block.edges.size() - n + 1;
    std::vector<u32> localEdge(g.edgeCount, kNone);
    for (u32 i = 0; i < block.edges.size(); ++i) localEdge[block.edges[i]] = i;
    m_first.assign(1, 0);
    // Neighbours in the graph's own order, so searches run as they always have.
    for (u32 i = 0; i < n; ++i) {
      const u32 v = block.vertices[i];
      for (u32 k = g.first[v]; k < g.first[v + 1]; ++k) {
        const u32 e = localEdge[g.edge[k]];
        if (e == kNone) continue;
        const u32 w = g.neighbour[k];
        const u32 wl =
            static_cast<u32>(std::lower_bound(block.vertices.begin(), block.vertices.end(), w) -
                             block.vertices.begin());
        m_neighbour.push_back(wl);
        m_edge.push_back(e);
      }
      m_first.push_back(static_cast<u32>(m_neighbour.size()));
    }
    m_edgeEnds.assign(block.edges.size(), {kNone, kNone});
    for (u32 v = 0; v < n; ++v)
      for (u32 k = m_first[v]; k < m_first[v + 1]; ++k) {
        auto& ends = m_edgeEnds[m_edge[k]];
        if (ends.first == kNone)
          ends.first = v;
        else if (ends.first != v)
          ends.second = v;
      }
    buildCotree();
    m_parent.assign(n, kNone);
    m_parentEdge.assign(n, kNone);
    m_depth.assign(n, kNone);
    m_covered.assign(block.edges.size(), false);
    m_vertexCovered.assign(n, false);
    m_set.resize(n);
    std::iota(m_set.begin(), m_set.end(), 0u);
  }

  std::vector<RingMembers> run() {
    const std::size_t n = m_block.vertices.size();
    if (n <= kWholeSearchAtoms) {
      runRound(static_cast<u32>(n), 0, std::numeric_limits<std::size_t>::max());
    } else {
      runRound(kFirstDepth, 0, std::numeric_limits<std::size_t>::max());
      // A few rings still missing (around a tube or a torus) are cheaper one at a time. Many
      // get a second round first, over rings larger than the first could find, which stops
      // when its searches would reach much of the block.
      const double missing = static_cast<double>(m_rank - m_taken.size());
      if (missing * static_cast<double>(n) * static_cast<double>(m_edge.size()) > kWitnessWork)
        runRound(kSecondDepth, 2 * kFirstDepth + 1, 64 * n + 4096);
    }
    if (m_taken.size() < m_rank) completeByWitnesses();
    std::vector<RingMembers> out;
    out.reserve(m_taken.size());
    for (Ring& r : m_taken) out.push_back(std::move(r.members));
    return out;
  }

 private:
  void buildCotree() {
    const std::size_t n = m_block.vertices.size();
    std::vector<bool> seen(n, false), treeEdge(m_block.edges.size(), false);
    std::vector<u32> queue{0};
    seen[0] = true;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const u32 v = queue[head];
      for (u32 k = m_first[v]; k < m_first[v + 1]; ++k) {
        const u32 w = m_neighbour[k];
        if (seen[w]) continue;
        seen[w] = true;
        treeEdge[m_edge[k]] = true;
        queue.push_back(w);
      }
    }
    m_cotree.assign(m_block.edges.size(), kNone);
    u32 next = 0;
    for (u32 e = 0; e < m_block.edges.size(); ++e)
      if (!treeEdge[e]) m_cotree[e] = next++;
    m_words = (m_rank + 63) / 64;
  }

  Words vectorOf(const std::vector<u32>& edges) const {
    Words w(m_words, 0);
    for (const u32 e : edges)
      if (m_cotree[e] != kNone) flipBit(w, m_cotree[e]);
    return w;
  }

  // Candidates from searches of at most `depth` steps from every atom, of more than
  // `minSize` atoms; false when the searches went past `budget` steps in all.
  bool collect(u32 depth, std::size_t minSize, std::size_t budget, Found& found) {
    const std::size_t n = m_block.vertices.size();
    std::size_t steps = 0;
    std::vector<u32> queue;
    std::vector<u32> verts;
    for (u32 root = 0; root < n; ++root) {
      m_parent[root] = root;
      m_depth[root] = 0;
      queue.assign(1, root);
      for (std::size_t head = 0; head < queue.size(); ++head) {
        const u32 p = queue[head];
        for (u32 k = m_first[p]; k < m_first[p + 1]; ++k) {
          ++steps;
          const u32 h = m_neighbour[k];
          if (h == m_parent[p]) continue;
          if (m_parent[h] == kNone) {
            if (m_depth[p] == depth) continue;
            m_parent[h] = p;
            m_parentEdge[h] = m_edge[k];
            m_depth[h] = m_depth[p] + 1;
            queue.push_back(h);
            continue;
          }
          // Too small for this round even if the paths meet only at the root.
          if (m_depth[p] + m_depth[h] + 1 <= minSize) continue;
          // The ring through the two search paths up to where they meet, which may be
          // before the root.
          u32 a = p, b = h;
          const std::size_t edgeFrom = found.edges.size();
          found.edges.push_back(m_edge[k]);
          verts.assign({a, b});
          while (m_depth[a] > m_depth[b]) {
            found.edges.push_back(m_parentEdge[a]);
            a = m_parent[a];
            verts.push_back(a);
          }
          while (m_depth[b] > m_depth[a]) {
            found.edges.push_back(m_parentEdge[b]);
            b = m_parent[b];
            verts.push_back(b);
          }
          while (a != b) {
            found.edges.push_back(m_parentEdge[a]);
            found.edges.push_back(m_parentEdge[b]);
            a = m_parent[a];
            b = m_parent[b];
            verts.push_back(a);
            verts.push_back(b);
          }
          if (found.edges.size() - edgeFrom <= minSize) {
            found.edges.resize(edgeFrom);
            continue;
          }
          const std::size_t memberFrom = found.members.size();
          for (const u32 v : verts) found.members.push_back(m_block.vertices[v]);
          const auto first = found.members.begin() + static_cast<std::ptrdiff_t>(memberFrom);
          std::sort(first, found.members.end());
          found.members.erase(std::unique(first, found.members.end()), found.members.end());
          found.memberStart.push_back(static_cast<u32>(found.members.size()));
          found.edgeStart.push_back(static_cast<u32>(found.edges.size()));
        }
      }
      for (const u32 v : queue) {
        m_parent[v] = kNone;
        m_depth[v] = kNone;
      }
      if (steps > budget) return false;
    }
    return true;
  }

  void runRound(u32 depth, std::size_t minSize, std::size_t budget) {
    Found found;
    if (!collect(depth, minSize, budget, found)) return;
    std::vector<u32> order(found.count());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](u32 x, u32 y) { return found.less(x, y); });
    for (std::size_t i = 0; i < order.size() && m_taken.size() < m_rank; ++i) {
      // A ring found again (from another root, or the other way round) is judged once.
      if (i > 0 && found.same(order[i], order[i - 1])) continue;
      const u32 c = order[i];
      if (independent(found.edges.data() + found.edgeStart[c],
                      found.edgeStart[c + 1] - found.edgeStart[c]))
        take(found.ring(c));
    }
  }

  // Union-find over the atoms the taken rings cover: the rank of the cycle space they span
  // is bonds - atoms + pieces of that cover.
  u32 findSet(u32 v) {
    while (m_set[v] != v) v = m_set[v] = m_set[m_set[v]];
    return v;
  }

  bool independent(const u32* edges, std::size_t count) {
    // A ring with a bond no taken ring has cannot be a sum of them.
    for (std::size_t i = 0; i < count; ++i)
      if (!m_covered[edges[i]]) return true;
    // Taken rings that span every cycle of the bonds they cover leave nothing new there.
    const std::size_t coverRank = m_coveredEdges - m_coveredVertices + m_pieces;
    if (m_taken.size() == coverRank) return false;
    ensureBasis();
    return !reduce(vectorOf(std::vector<u32>(edges, edges + count))).empty();
  }

  // The vector reduced by the basis; empty when it is in the basis's span.
  Words reduce(Words v) const {
    const Words original = v;
    for (std::size_t i = 0; i < original.size(); ++i)
      for (std::uint64_t bits = original[i]; bits; bits &= bits - 1) {
        const u32 b = static_cast<u32>(i * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
        if (m_pivotRow[b] != kNone) xorInto(v, m_rows[m_pivotRow[b]]);
      }
    if (lowestBit(v) == kNone) return {};
    return v;
  }

  // Keeps the rows fully reduced: each pivot column is set in its own row only.
  void insertRow(Words v) {
    v = reduce(std::move(v));
    if (v.empty()) return;
    const u32 pivot = lowestBit(v);
    for (Words& row : m_rows)
      if (testBit(row, pivot)) xorInto(row, v);
    m_pivotRow[pivot] = static_cast<u32>(m_rows.size());
    m_rows.push_back(std::move(v));
  }

  void ensureBasis() {
    if (m_basisActive) return;
    m_basisActive = true;
    m_pivotRow.assign(m_rank, kNone);
    for (const Ring& r : m_taken) insertRow(vectorOf(r.edges));
  }

  void take(Ring ring) {
    for (const u32 e : ring.edges) {
      if (!m_covered[e]) {
        m_covered[e] = true;
        ++m_coveredEdges;
      }
      const auto [x, y] = m_edgeEnds[e];
      for (const u32 v : {x, y})
        if (!m_vertexCovered[v]) {
          m_vertexCovered[v] = true;
          ++m_coveredVertices;
          ++m_pieces;
        }
      const u32 rx = findSet(x), ry = findSet(y);
      if (rx != ry) {
        m_set[rx] = ry;
        --m_pieces;
      }
    }
    if (m_basisActive) insertRow(vectorOf(ring.edges));
    m_taken.push_back(std::move(ring));
  }

  // The rings still missing, each the shortest cycle meeting a witness an odd number of
  // times; the witnesses span what is orthogonal to the rings taken.
  void completeByWitnesses() {
    ensureBasis();
    std::vector<Words> witnesses;
    for (u32 j = 0; j < m_rank; ++j) {
      if (m_pivotRow[j] != kNone) continue;
      Words w(m_words, 0);
      flipBit(w, j);
      for (u32 p = 0; p < m_rank; ++p)
        if (m_pivotRow[p] != kNone && testBit(m_rows[m_pivotRow[p]], j)) flipBit(w, p);
      witnesses.push_back(std::move(w));
    }
    for (std::size_t i = 0; i < witnesses.size() && m_taken.size() < m_rank; ++i) {
      Ring ring = shortestOddCycle(witnesses[i]);
      if (ring.edges.empty()) return;  // cannot happen on a connected block
      const Words c = vectorOf(ring.edges);
      for (std::size_t j = i + 1; j < witnesses.size(); ++j)
        if (oddOverlap(c, witnesses[j])) xorInto(witnesses[j], witnesses[i]);
      take(std::move(ring));
    }
  }

  // Breadth-first searches over the block doubled by parity (a step along a witness edge
  // changes sides). Two search paths from an atom that end on the two sides of one atom, or on
  // either end of one bond, close a walk meeting the witness an odd number of times; the
  // shortest such walk over every atom is a simple cycle (a shorter odd one would hide in any
  // other). Such a cycle holds a witness edge, so the searches start only at their atoms, and
  // each stops where its paths grow past half the best length.
  Ring shortestOddCycle(const Words& witness) {
    const std::size_t n = m_block.vertices.size();
    auto odd = [&](u32 e) { return m_cotree[e] != kNone && testBit(witness, m_cotree[e]); };
    std::vector<bool> root(n, false);
    for (u32 e = 0; e < m_edgeEnds.size(); ++e)
      if (odd(e)) root[m_edgeEnds[e].first] = root[m_edgeEnds[e].second] = true;
    std::vector<u32> dist(2 * n, kNone), from(2 * n, kNone), via(2 * n, kNone);
    std::vector<u32> queue;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    Ring bestRing;
    std::vector<u32> walk, seen;
    for (u32 r = 0; r < n; ++r) {
      if (!root[r]) continue;
      const u32 start = 2 * r;
      dist[start] = 0;
      from[start] = via[start] = kNone;
      queue.assign(1, start);
      for (std::size_t head = 0; head < queue.size(); ++head) {
        const u32 s = queue[head];
        if (2 * static_cast<std::size_t>(dist[s]) >= best) break;
        const u32 v = s / 2, side = s % 2;
        for (u32 k = m_first[v]; k < m_first[v + 1]; ++k) {
          const u32 e = m_edge[k];
          const u32 t = 2 * m_neighbour[k] + (side ^ (odd(e) ? 1u : 0u));
          const u32 other = t ^ 1u;
          if (dist[other] != kNone && via[s] != e && via[other] != e) {
            const std::size_t length = static_cast<std::size_t>(dist[s]) + 1 + dist[other];
            if (length < best) {
              // The walk: out to s, across e, back from the other copy.
              Ring ring;
              seen.clear();
              for (u32 x = s; x != start; x = from[x]) {
                ring.edges.push_back(via[x]);
                seen.push_back(x / 2);
              }
              ring.edges.push_back(e);
              for (u32 x = other; x != start; x = from[x]) {
                ring.edges.push_back(via[x]);
                seen.push_back(x / 2);
              }
              seen.push_back(r);
              std::sort(seen.begin(), seen.end());
              if (std::adjacent_find(seen.begin(), seen.end()) == seen.end() &&
                  seen.size() == length) {
                best = length;
                ring.members.clear();
                for (const u32 x : seen) ring.members.push_back(m_block.vertices[x]);
                bestRing = std::move(ring);
              }
            }
          }
          if (dist[t] != kNone) continue;
          dist[t] = dist[s] + 1;
          from[t] = s;
          via[t] = e;
          queue.push_back(t);
        }
      }
      for (const u32 s : queue) dist[s] = kNone;
    }
    return bestRing;
  }

  const Block& m_block;
  std::size_t m_rank = 0;
  std::vector<u32> m_first, m_neighbour, m_edge;
  std::vector<std::pair<u32, u32>> m_edgeEnds;
  std::vector<u32> m_cotree;
  std::size_t m_words = 0;
  std::vector<u32> m_parent, m_parentEdge, m_depth;
  std::vector<Ring> m_taken;
  std::vector<bool> m_covered, m_vertexCovered;
  std::size_t m_coveredEdges = 0, m_coveredVertices = 0, m_pieces = 0;
  std::vector<u32> m_set;
  bool m_basisActive = false;
  std::vector<u32> m_pivotRow;
  std::vector<Words> m_rows;
};

}  // namespace

std::vector<RingMembers> findCyclicBlocks(const RingSearchGraph& graph) {
  std::vector<RingMembers> out;
  for (Block& block : findBlocks(graph)) out.push_back(std::move(block.vertices));
  return out;
}

std::vector<RingMembers> findSmallestRings(const RingSearchGraph& graph) {
  std::vector<RingMembers> rings;
  for (Block& block : findBlocks(graph)) {
    // A block with as many bonds as atoms is one ring, the most common kind by far.
    if (block.edges.size() == block.vertices.size()) {
      rings.push_back(std::move(block.vertices));
      continue;
    }
    std::vector<RingMembers> found = BlockSearch(graph, block).run();
    for (RingMembers& r : found) rings.push_back(std::move(r));
  }
  std::sort(rings.begin(), rings.end(), membersLess);
  // Rings that bring an atom new to those before them first, then the rest, each part in
  // sorted order.
  std::vector<bool> covered(graph.vertexCount(), false);
  std::vector<RingMembers> first, later;
  for (RingMembers& r : rings) {
    const bool brings = std::any_of(r.begin(), r.end(), [&](u32 v) { return !covered[v]; });
    if (brings) {
      for (const u32 v : r) covered[v] = true;
      first.push_back(std::move(r));
    } else {
      later.push_back(std::move(r));
    }
  }
  for (RingMembers& r : later) first.push_back(std::move(r));
  return first;
}

}  // namespace conformer::model
