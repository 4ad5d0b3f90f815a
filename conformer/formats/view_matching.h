// The graph matcher over two molecule views, and its installation as the model's view
// matcher.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "conformer/formats/graph_matcher.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/view_matcher.h"

namespace conformer::model {
class Atom;
class Bond;
class MatchMolWrapper;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

// False when either atom is missing; true for one atom twice; otherwise whether the two
// atoms' symmetry classes, each from its own molecule, are equal.
bool isSymmetryEquivalent(Atom* a, Atom* b);

// Atoms of the views' getAtoms lists pass `test` (isSymmetryEquivalent unless given another),
// bonds Bond::hasSameType.
class ViewGraphs {
 public:
  using FirstGraph = MatchMolWrapper*;
  using SecondGraph = MatchMolWrapper*;
  using FirstVertex = Atom*;
  using SecondVertex = Atom*;
  using FirstEdge = Bond*;
  using SecondEdge = Bond*;

  explicit ViewGraphs(AtomTest test = isSymmetryEquivalent) : m_test(test) {}

  void set(MatchMolWrapper* first, MatchMolWrapper* second);
  void release();

  std::size_t firstCount() const { return m_first.size(); }
  std::size_t secondCount() const { return m_second.size(); }
  Atom* firstVertex(std::size_t i) const { return m_first[i]; }
  Atom* secondVertex(std::size_t x) const { return m_second[x]; }
  bool vertexTest(std::size_t i, std::size_t x) const { return m_test(m_first[i], m_second[x]); }
  Bond* firstEdge(std::size_t i, std::size_t j) const;
  Bond* secondEdge(std::size_t x, std::size_t y) const;
  bool edgeTest(Bond* e1, Bond* e2) const;
  // Positions in the views' lists, which need not be the atoms' indices.
  int firstIndex(Atom* atom) const { return positionIn(m_firstPositions, atom); }
  int secondIndex(Atom* atom) const { return positionIn(m_secondPositions, atom); }
  void secondNeighbours(std::size_t x, std::vector<std::size_t>& out) const;
  void firstNeighbours(std::size_t i, std::vector<std::size_t>& out) const;

 private:
  using Positions = std::unordered_map<const Atom*, std::size_t>;
  static int positionIn(const Positions& positions, const Atom* atom);

  AtomTest m_test;
  std::vector<Atom*> m_first, m_second;
  Positions m_firstPositions, m_secondPositions;
};

using ViewGraphMatcher = GraphMatcher<ViewGraphs>;

// GraphMatcher::match over two views, in the form the model calls (ViewMatcher).
std::vector<AtomMapping> matchViews(MatchMolWrapper& first, MatchMolWrapper& second, AtomTest test,
                                    unsigned minSize, bool raiseMinimum, unsigned maxMappings);

// Makes matchViews the model's view matcher; a program calls this once before it compares
// conformers or enumerates symmetry mappings.
void installGraphMatcher();

}  // namespace conformer::formats
