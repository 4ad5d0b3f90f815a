// The one backtracking search for induced vertex mappings between two graphs, used for SMARTS
// patterns against molecules and for molecule views against each other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace conformer::formats {

// `Graphs` adapts one pairing of graph types. It provides the types FirstGraph, SecondGraph,
// FirstVertex, SecondVertex, FirstEdge and SecondEdge (edges test false when absent) and,
// over the vertex lists it takes from set(first, second): firstCount, secondCount,
// firstVertex(i), secondVertex(x), vertexTest(i, x), firstEdge(i, j), secondEdge(x, y),
// edgeTest(e1, e2), firstIndex(vertex) and secondIndex(vertex) (positions, -1 when absent),
// secondNeighbours(x, out) and release() (forget both graphs).
//
// The search is induced: vertices joined by an edge go to vertices joined by an edge that
// passes the edge test, vertices without one to vertices without one. It extends the vertex
// with the shortest candidate list first (the later one on a tie), checks every remaining
// candidate against each new pair, and cuts branches that cannot reach the minimum size.
template <class Graphs>
class GraphMatcher {
 public:
  using FirstGraph = typename Graphs::FirstGraph;
  using SecondGraph = typename Graphs::SecondGraph;
  using FirstVertex = typename Graphs::FirstVertex;
  using SecondVertex = typename Graphs::SecondVertex;
  // Position k of the first list goes to position k of the second, in the order the search
  // added the pairs.
  using Mapping = std::pair<std::vector<FirstVertex>, std::vector<SecondVertex>>;

  explicit GraphMatcher(Graphs graphs = Graphs()) : m_graphs(std::move(graphs)) { clear(); }

  void clear() {
    m_maxMappings = 0;
    m_bestSize = 0;
    m_minSize = 0;
    m_firstMapped.clear();
    m_secondMapped.clear();
    m_firstPositions.clear();
    m_secondPositions.clear();
    m_selectable.clear();
    m_mapped.clear();
    m_found.clear();
    m_stop = false;
    m_stopAtFirst = false;
    m_raiseMinimum = false;
    m_answerOnly = false;
    m_answered = false;
  }

  // Every mapping the search records, of at least `minSize` vertices (0: the smaller vertex
  // count); with `raiseMinimum` each recorded size becomes the minimum; at most `maxMappings`
  // (0: no limit). Valid until the next call.
  const std::vector<Mapping>& match(FirstGraph first, SecondGraph second, unsigned minSize,
                                    bool raiseMinimum, unsigned maxMappings) {
    clear();
    m_graphs.set(first, second);
    const std::size_t n1 = m_graphs.firstCount(), n2 = m_graphs.secondCount();
    m_minSize = minSize != 0 ? minSize : static_cast<unsigned>(std::min(n1, n2));
    // A mapping never holds more pairs than the second graph has vertices, so a minimum
    // above that records nothing; searching would only take time.
    if (n1 > 0 && n2 > 0 && m_minSize <= n2) {
      m_raiseMinimum = raiseMinimum;
      m_maxMappings = maxMappings;
      m_selectable.assign(n1, true);
      m_mapped.assign(n1, false);
      Lists lists;
      initCandidates(lists);
      search(lists, 0);
    }
    m_graphs.release();
    return m_found;
  }

  // The first mapping of every first-graph vertex that extends `initial`, or an empty one.
  // The initial pairs are taken as given. With `limitToNeighbourhood` only second-graph
  // vertices at most (first-graph size) edges from the first initial pair's are candidates.
  Mapping matchFrom(FirstGraph first, SecondGraph second, const Mapping& initial,
                    bool limitToNeighbourhood) {
    clear();
    m_stopAtFirst = true;
    m_graphs.set(first, second);
    Mapping result;
    if (prepareFrom(initial, limitToNeighbourhood, false) && !m_found.empty())
      result = m_found.front();
    m_graphs.release();
    return result;
  }

  // Whether some mapping of every first-graph vertex extends `initial`, for a connected first
  // graph searched around the first initial pair. Only the answer counts, so each vertex's
  // candidates are the second-graph vertices no farther from the first initial pair's than
  // the vertex is from its own in the first graph (edges go to edges, so no mapping reaches
  // farther); the search is the same, over shorter lists.
  bool existsFrom(FirstGraph first, SecondGraph second, const Mapping& initial) {
    clear();
    m_stopAtFirst = true;
    // Typing asks this of every rule on every atom: copying the vertices of each pair into
    // the mapping, and the mapping found, cost more than the search itself.
    m_answerOnly = true;
    m_graphs.set(first, second);
    const bool found = prepareFrom(initial, true, true) && m_answered;
    m_graphs.release();
    // A matcher kept for later searches holds on to none of this one's vertices.
    clear();
    return found;
  }

 private:
  using List = std::vector<std::size_t>;
  using Lists = std::vector<List>;
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  bool prepareFrom(const Mapping& initial, bool limitToNeighbourhood, bool byDistance) {
    const std::size_t n1 = m_graphs.firstCount(), n2 = m_graphs.secondCount();
    if (n1 == 0 || n2 == 0 || n2 < n1) return false;
    if (initial.first.size() != initial.second.size()) return false;
    // The neighbourhood is that of the first initial pair: without one there is none.
    if (limitToNeighbourhood && initial.first.empty()) return false;
    // The working lists are members, kept from call to call: a matcher that serves many small
    // searches (one per typing rule and atom) would otherwise spend its time allocating.
    std::vector<std::size_t>& initialFirst = m_initialFirst;
    std::vector<std::size_t>& initialSecond = m_initialSecond;
    initialFirst.clear();
    initialSecond.clear();
    for (std::size_t k = 0; k < initial.first.size(); ++k) {
      const int a = m_graphs.firstIndex(initial.first[k]);
      const int b = m_graphs.secondIndex(initial.second[k]);
      if (a < 0 || b < 0) return false;
      initialFirst.push_back(static_cast<std::size_t>(a));
      initialSecond.push_back(static_cast<std::size_t>(b));
    }
    m_minSize = static_cast<unsigned>(n1);
    m_selectable.assign(n1, true);
    m_mapped.assign(n1, false);
    // First-graph distances from the first initial vertex, when candidates go by distance; a
    // first graph that keeps its own saves working them out for every search.
    const std::vector<std::size_t>* known = &m_reach;
    std::size_t depth = n1;
    if (byDistance) {
      const std::vector<std::size_t>* kept = nullptr;
      if constexpr (requires(const Graphs& g) { g.firstDistancesFrom(std::size_t{}); })
        kept = m_graphs.firstDistancesFrom(initialFirst.front());
      if (kept && kept->size() == n1)
        known = kept;
      else
        firstDistances(initialFirst.front());
      depth = 0;
      for (std::size_t d : *known)
        if (d != kNone) depth = std::max(depth, d);
    }
    const std::vector<std::size_t>& reach = *known;
    // The second-graph positions worth a test, ascending: the neighbourhood, or all of them.
    // A search from one atom of a large molecule (every typing rule, every atom) then costs
    // the size of the neighbourhood rather than that of the molecule.
    std::vector<std::pair<std::size_t, std::size_t>>& near = m_near;
    if (limitToNeighbourhood) {
      neighbourhood(initialSecond.front(), depth);
    } else {
      near.resize(n2);
      for (std::size_t x = 0; x < n2; ++x) near[x] = {x, 0};
    }
    auto taken = [&initialSecond](std::size_t x) {
      return std::find(initialSecond.begin(), initialSecond.end(), x) != initialSecond.end();
    };
    std::vector<char>& takenFirst = m_takenFirst;
    takenFirst.assign(n1, 0);
    for (std::size_t a : initialFirst) takenFirst[a] = 1;
    Lists& lists = m_start;
    lists.resize(n1);
    for (List& list : lists) list.clear();
    for (std::size_t i = 0; i < n1; ++i) {
      if (takenFirst[i]) {
        m_selectable[i] = false;
        continue;
      }
      // A vertex the first initial one does not reach has no mapping at all.
      if (byDistance && reach[i] == kNone) return false;
      for (const auto& [x, level] : near)
        if ((!byDistance || level <= reach[i]) && !taken(x) && m_graphs.vertexTest(i, x))
          lists[i].push_back(x);
    }
    for (std::size_t k = 0; k < initialFirst.size(); ++k) {
      if (!m_answerOnly) m_firstMapped.push_back(initial.first[k]);
      m_firstPositions.push_back(initialFirst[k]);
      m_mapped[initialFirst[k]] = true;
      if (!m_answerOnly) m_secondMapped.push_back(initial.second[k]);
      m_secondPositions.push_back(initialSecond[k]);
      refineCandidates(lists, m_startRefined);
      lists.swap(m_startRefined);
    }
    search(lists, 0);
    return true;
  }

  // Second-graph positions at most `depth` edges from `start`, ascending, each with its
  // distance. Breadth first, so the distances and with them the set do not depend on the
  // order of the neighbours.
  // Edges from first-graph vertex `start` to each vertex, kNone where none leads (the graphs'
  // firstNeighbours(i, out) lists the positions joined to i by an edge).
  // Into m_reach.
  void firstDistances(std::size_t start) {
    std::vector<std::size_t>& distance = m_reach;
    distance.assign(m_graphs.firstCount(), kNone);
    std::vector<std::size_t>& queue = m_firstQueue;
    std::vector<std::size_t>& neighbours = m_neighbours;
    queue.assign(1, start);
    distance[start] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::size_t i = queue[head];
      neighbours.clear();
      m_graphs.firstNeighbours(i, neighbours);
      for (std::size_t j : neighbours)
        if (distance[j] == kNone) {
          distance[j] = distance[i] + 1;
          queue.push_back(j);
        }
    }
  }

  // Into m_near.
  void neighbourhood(std::size_t start, std::size_t depth) {
    // Marks by position, kept between calls and cleared behind each, so a call costs what it
    // reaches. The search finishes before any vertex test, so a nested search (a recursive
    // pattern) never finds the marks in use.
    static thread_local std::vector<char> seen;
    if (seen.size() < m_graphs.secondCount()) seen.resize(m_graphs.secondCount(), 0);
    // (position, level) in the order reached; the front part already expanded.
    std::vector<std::pair<std::size_t, std::size_t>>& queue = m_near;
    queue.assign(1, {start, 0});
    seen[start] = 1;
    std::vector<std::size_t>& neighbours = m_neighbours;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const auto [x, level] = queue[head];
      if (level >= depth) continue;
      neighbours.clear();
      m_graphs.secondNeighbours(x, neighbours);
      for (std::size_t y : neighbours)
        if (!seen[y]) {
          seen[y] = 1;
          queue.emplace_back(y, level + 1);
        }
    }
    for (const auto& entry : queue) seen[entry.first] = 0;
    std::sort(queue.begin(), queue.end());
  }

  void initCandidates(Lists& lists) {
    lists.assign(m_graphs.firstCount(), List());
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (!m_selectable[i]) continue;
      for (std::size_t x = 0; x < m_graphs.secondCount(); ++x)
        if (m_graphs.vertexTest(i, x)) lists[i].push_back(x);
    }
  }

  // Against the pair on top of the stacks: keeps the candidates whose edge to its second
  // vertex agrees with the first-graph edge to its first vertex.
  void refineCandidates(const Lists& lists, Lists& refined) {
    const std::size_t v = m_firstPositions.back();
    const std::size_t w = m_secondPositions.back();
    // Cleared rather than rebuilt: the lists keep their storage from earlier visits.
    refined.resize(lists.size());
    for (List& list : refined) list.clear();
    for (std::size_t j = 0; j < lists.size(); ++j) {
      if (!m_selectable[j] || m_mapped[j] || lists[j].empty()) continue;
      const auto e1 = m_graphs.firstEdge(v, j);
      for (std::size_t x : lists[j]) {
        if (x == w) continue;
        const auto e2 = m_graphs.secondEdge(w, x);
        if (!e1 ? !e2 : (e2 && m_graphs.edgeTest(e1, e2))) refined[j].push_back(x);
      }
    }
  }

  // False at an end of the search; else the vertex to extend next.
  bool selectNext(const Lists& lists, std::size_t& index, const List*& list) {
    std::size_t k = 0;
    index = kNone;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (!m_selectable[i] || m_mapped[i] || lists[i].empty()) continue;
      ++k;
      if (index == kNone || lists[i].size() <= lists[index].size()) index = i;
    }
    const std::size_t n = m_firstPositions.size();
    if (k == 0 || n + k < std::max<std::size_t>(m_minSize, m_bestSize)) return false;
    list = &lists[index];
    return true;
  }

  void recordMapping() {
    if (m_answerOnly)
      m_answered = true;
    else
      m_found.emplace_back(m_firstMapped, m_secondMapped);
  }

  // `depth` counts the levels above, both extensions and skips; each level refines into its
  // own entry of the pool, which the levels below leave alone.
  void search(const Lists& lists, std::size_t depth) {
    std::size_t v = kNone;
    const List* candidates = nullptr;
    if (!selectNext(lists, v, candidates)) {
      const std::size_t n = m_firstPositions.size();
      m_bestSize = std::max<unsigned>(m_bestSize, static_cast<unsigned>(n));
      if (n < m_minSize) return;
      recordMapping();
      if (m_stopAtFirst || (m_maxMappings != 0 && m_found.size() >= m_maxMappings)) m_stop = true;
      if (m_raiseMinimum) m_minSize = static_cast<unsigned>(n);
      return;
    }
    if (!m_answerOnly) m_firstMapped.push_back(m_graphs.firstVertex(v));
    m_firstPositions.push_back(v);
    m_mapped[v] = true;
    if (m_pool.size() <= depth) m_pool.resize(depth + 1);
    Lists& refined = m_pool[depth];
    for (std::size_t x : *candidates) {
      if (!m_answerOnly) m_secondMapped.push_back(m_graphs.secondVertex(x));
      m_secondPositions.push_back(x);
      refineCandidates(lists, refined);
      search(refined, depth + 1);
      if (m_stop) return;
      if (!m_answerOnly) m_secondMapped.pop_back();
      m_secondPositions.pop_back();
    }
    if (!m_answerOnly) m_firstMapped.pop_back();
    m_firstPositions.pop_back();
    m_selectable[v] = false;
    search(lists, depth + 1);
    if (m_stop) return;
    m_mapped[v] = false;
    m_selectable[v] = true;
  }

  Graphs m_graphs;
  unsigned m_maxMappings = 0;
  unsigned m_bestSize = 0;
  unsigned m_minSize = 0;
  std::vector<FirstVertex> m_firstMapped;
  std::vector<SecondVertex> m_secondMapped;
  std::vector<std::size_t> m_firstPositions;
  std::vector<std::size_t> m_secondPositions;
  // Bytes rather than bits: set and cleared for every search, and read in every refinement.
  std::vector<char> m_selectable;
  std::vector<char> m_mapped;
  std::vector<Mapping> m_found;
  std::deque<Lists> m_pool;
  // prepareFrom's working storage.
  std::vector<std::size_t> m_initialFirst, m_initialSecond, m_reach, m_firstQueue, m_neighbours;
  std::vector<std::pair<std::size_t, std::size_t>> m_near;
  std::vector<char> m_takenFirst;
  Lists m_start, m_startRefined;
  bool m_stop = false;
  bool m_stopAtFirst = false;
  bool m_raiseMinimum = false;
  // Only whether a mapping exists: the vertices of the pairs are not kept.
  bool m_answerOnly = false;
  bool m_answered = false;
};

}  // namespace conformer::formats
