// The graph matcher over a SMARTS pattern and a molecule: pattern atoms go to atoms that pass
// their expressions, pattern edges to bonds that pass theirs.
#pragma once

#include <memory>
#include <vector>

#include "conformer/formats/graph_matcher.h"
#include "conformer/formats/smarts_pattern.h"

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

class PatternGraphs {
 public:
  using FirstGraph = std::shared_ptr<SMARTSPattern>;
  using SecondGraph = Molecule*;
  using FirstVertex = AtomExpression::Ptr;
  using SecondVertex = Atom*;
  using FirstEdge = const BondExpression*;
  using SecondEdge = Bond*;

  void set(const FirstGraph& pattern, Molecule* molecule);
  void release();

  std::size_t firstCount() const { return m_pattern ? m_pattern->getVertices().size() : 0; }
  std::size_t secondCount() const { return m_atoms ? m_atoms->size() : 0; }
  const FirstVertex& firstVertex(std::size_t i) const { return m_pattern->getVertices()[i]; }
  Atom* secondVertex(std::size_t x) const { return (*m_atoms)[x].get(); }
  bool vertexTest(std::size_t i, std::size_t x) const;
  FirstEdge firstEdge(std::size_t i, std::size_t j) const;
  SecondEdge secondEdge(std::size_t x, std::size_t y) const;
  bool edgeTest(FirstEdge e1, SecondEdge e2) const { return e1->evaluate(e2); }
  int firstIndex(const FirstVertex& v) const;
  int secondIndex(Atom* atom) const;
  void secondNeighbours(std::size_t x, std::vector<std::size_t>& out) const;
  void firstNeighbours(std::size_t i, std::vector<std::size_t>& out) const;
  // The pattern's own distances from its first vertex; null from any other start.
  const std::vector<std::size_t>* firstDistancesFrom(std::size_t start) const {
    return start == 0 && m_pattern ? &m_pattern->distancesFromFirst() : nullptr;
  }

 private:
  FirstGraph m_pattern;
  Molecule* m_molecule = nullptr;
  // The molecule's own list, not a copy: a search from one atom must not cost the molecule.
  const std::vector<std::unique_ptr<Atom>>* m_atoms = nullptr;
};

using PatternMatcher = GraphMatcher<PatternGraphs>;

}  // namespace conformer::formats
