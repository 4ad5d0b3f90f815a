// The smallest set of smallest rings of a graph: a minimum cycle basis, found block by block
// (biconnected component) in polynomial time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace conformer::model {

// A graph as adjacency lists: vertex v's entries run from first[v] to first[v + 1], each the
// vertex across an edge and that edge's number (below edgeCount). The vertices' numbers order
// the rings: equal sizes sort member by member.
struct RingSearchGraph {
  std::vector<std::uint32_t> first{0};
  std::vector<std::uint32_t> neighbour;
  std::vector<std::uint32_t> edge;
  std::size_t edgeCount = 0;
  std::size_t vertexCount() const { return first.size() - 1; }
};

// A ring: its vertices in ascending order.
using RingMembers = std::vector<std::uint32_t>;

// As many rings as the graph's cycle space has dimensions (bonds - atoms + pieces), of the
// smallest total size, independent over GF(2). Among rings of one size, those first member by
// member are preferred. The list is sorted by size and then member by member, except that a
// ring none of whose atoms is new to the rings before it comes after every ring that brings a
// new atom (the order callers asking for "the first ring holding an atom" have always seen).
std::vector<RingMembers> findSmallestRings(const RingSearchGraph& graph);

// The vertices of each block (biconnected component) that holds a cycle, ascending; two
// vertices lie on one cycle exactly when one of these lists holds both.
std::vector<RingMembers> findCyclicBlocks(const RingSearchGraph& graph);

}  // namespace conformer::model
