// The generic graph behind SMARTS patterns: a graph owning its vertices and edges, vertices
// that know their graph and index, and edges that know their two ends.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "conformer/model/ring_set.h"

namespace boost::serialization {
class access;
}

namespace conformer::formats {

using namespace conformer::model;

// An edge refers to its ends by weak pointers only, so that dropping the graph frees it all.
template <class G, class V>
class EdgeBase {
 public:
  std::shared_ptr<V> getSource() const { return m_source.lock(); }
  std::shared_ptr<V> getTarget() const { return m_target.lock(); }

 protected:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  std::weak_ptr<V> m_source;
  std::weak_ptr<V> m_target;
};

// Vertices are held by shared pointers from the graph's vertex list; the vertex's index is
// its position there (-1 until placed).
template <class V, class G, class E>
class VertexBase : public std::enable_shared_from_this<V> {
 public:
  using NeighbourSet = Set<std::weak_ptr<V>, std::owner_less<std::weak_ptr<V>>>;

  virtual void setGraph(const std::shared_ptr<G>& graph) { m_graph = graph; }
  virtual ~VertexBase() = default;

  std::shared_ptr<G> getGraph() const { return m_graph.lock(); }
  int getIndex() const { return m_index; }
  void setIndex(int index) { m_index = index; }

  // Empty when the graph is gone; throws std::bad_weak_ptr when no shared pointer holds
  // this vertex.
  std::shared_ptr<E> getEdge(const std::shared_ptr<V>& other) const {
    std::shared_ptr<const V> self = this->shared_from_this();
    const std::shared_ptr<G> graph = m_graph.lock();
    if (!graph) return nullptr;
    return graph->getEdge(std::const_pointer_cast<V>(self), other);
  }

  // Rebuilt from the graph's edge map whenever its size has changed; unchanged when the
  // graph is gone. Throws std::bad_weak_ptr as getEdge does.
  const NeighbourSet& getNeighbours() {
    const std::shared_ptr<G> graph = m_graph.lock();
    if (!graph) return m_neighbours;
    const std::shared_ptr<V> self = this->shared_from_this();
    const typename G::EdgeMap& edges = graph->edgesOf(self);
    if (m_neighbours.size() != edges.size()) {
      m_neighbours.clear();
      for (const auto& entry : edges) m_neighbours.insert(entry.first);
    }
    return m_neighbours;
  }

 protected:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  std::weak_ptr<G> m_graph;
  int m_index = -1;
  NeighbourSet m_neighbours;
};

template <class V, class E>
class GraphBase {
 public:
  using VertexPtr = std::shared_ptr<V>;
  using EdgePtr = std::shared_ptr<E>;
  // Keyed by the neighbouring vertex; each edge stands in the maps of both its ends.
  using EdgeMap = std::map<VertexPtr, EdgePtr, std::owner_less<VertexPtr>>;

  virtual ~GraphBase() = default;

  // Empty also when `a` is not a vertex of this graph.
  virtual EdgePtr getEdge(const VertexPtr& a, const VertexPtr& b) const {
    const EdgeMap& edges = edgesOf(a);
    const auto found = edges.find(b);
    return found == edges.end() ? nullptr : found->second;
  }
  virtual void invalidateCaches() = 0;

  const std::vector<VertexPtr>& getVertices() const { return m_vertices; }
  const std::vector<EdgeMap>& getAdjacency() const { return m_adjacency; }

  // The edge map of a vertex, empty when the graph does not hold it at its index.
  const EdgeMap& edgesOf(const VertexPtr& v) const {
    static const EdgeMap kNoEdges;
    if (!holds(v)) return kNoEdges;
    return m_adjacency[static_cast<std::size_t>(v->getIndex())];
  }
  bool holds(const VertexPtr& v) const {
    return v && v->getIndex() >= 0 && static_cast<std::size_t>(v->getIndex()) < m_vertices.size() &&
           m_vertices[static_cast<std::size_t>(v->getIndex())] == v;
  }

  // A vertex already held is left where it is.
  void addVertex(const VertexPtr& v) {
    if (!v) return;
    if (!holds(v)) {
      m_vertices.push_back(v);
      v->setIndex(static_cast<int>(m_vertices.size() - 1));
      m_adjacency.resize(m_vertices.size());
    }
    invalidateCaches();
  }

  // Adds missing ends first; replaces an edge already joining the two ends. An edge whose
  // end no longer exists is ignored.
  void addEdge(const EdgePtr& e) {
    if (!e) return;
    const VertexPtr source = e->getSource();
    const VertexPtr target = e->getTarget();
    if (!source || !target) return;
    addVertex(source);
    addVertex(target);
    m_adjacency[static_cast<std::size_t>(source->getIndex())][target] = e;
    m_adjacency[static_cast<std::size_t>(target->getIndex())][source] = e;
    invalidateCaches();
  }

 protected:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  std::vector<VertexPtr> m_vertices;
  std::vector<EdgeMap> m_adjacency;
};

}  // namespace conformer::formats
