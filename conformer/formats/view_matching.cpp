/*
 * Presents two molecule views to the matcher as graphs whose vertices are positions in each view's
 * atom list and whose edges are bonds. Lists turn a position into an atom, and maps turn an atom
 * back into its position. matchViews builds a matcher for each call, and installGraphMatcher makes
 * it reachable through the global hook.
 */
#include "conformer/formats/view_matching.h"

#include "conformer/model/atom.h"
#include "conformer/model/atom_ranking.h"
#include "conformer/model/bond.h"
#include "conformer/model/hooks.h"
#include "conformer/model/molecule.h"
#include "conformer/model/molecule_views.h"

namespace conformer::formats {

using namespace conformer::model;

// The test the ranking already provides, under the name the matcher's callers use.
bool isSymmetryEquivalent(Atom* a, Atom* b) {
  return haveSameSymmetryClass(a, b);
}

void ViewGraphs::set(MatchMolWrapper* first, MatchMolWrapper* second) {
  // emplace keeps an existing entry, so positions from an earlier pair must go first. A null view
  // then leaves both graphs empty.
  release();
  if (!first || !second) return;
  m_first = first->getAtoms();
  m_second = second->getAtoms();
  for (std::size_t i = 0; i < m_first.size(); ++i) m_firstPositions.emplace(m_first[i], i);
  for (std::size_t x = 0; x < m_second.size(); ++x) m_secondPositions.emplace(m_second[x], x);
}

void ViewGraphs::release() {
  m_first.clear();
  m_second.clear();
  m_firstPositions.clear();
  m_secondPositions.clear();
}

// Both arguments are positions within the view, not atom indices, and are not range-checked.
Bond* ViewGraphs::firstEdge(std::size_t i, std::size_t j) const {
  return m_first[i]->getBond(m_first[j]);
}

Bond* ViewGraphs::secondEdge(std::size_t x, std::size_t y) const {
  return m_second[x]->getBond(m_second[y]);
}

bool ViewGraphs::edgeTest(Bond* e1, Bond* e2) const {
  // Aromatic bonds match each other whatever bond order each stores.
  return e1->hasSameType(e2);
}

// Gives -1 for an atom outside the view, which the neighbour methods use as their filter.
int ViewGraphs::positionIn(const Positions& positions, const Atom* atom) {
  const auto found = positions.find(atom);
  return found == positions.end() ? -1 : static_cast<int>(found->second);
}

// The views' own neighbours only: an atom outside the view is no vertex of its graph.
void ViewGraphs::secondNeighbours(std::size_t x, std::vector<std::size_t>& out) const {
  for (Atom* n : m_second[x]->getNeighbours()) {
    const int position = secondIndex(n);
    if (position >= 0) out.push_back(static_cast<std::size_t>(position));
  }
}

// Appends without clearing the list. In the ring view of methylcyclopentane, the ring atom bearing
// the methyl has three neighbours but adds two.
void ViewGraphs::firstNeighbours(std::size_t i, std::vector<std::size_t>& out) const {
  for (Atom* n : m_first[i]->getNeighbours()) {
    const int position = firstIndex(n);
    if (position >= 0) out.push_back(static_cast<std::size_t>(position));
  }
}

std::vector<AtomMapping> matchViews(MatchMolWrapper& first, MatchMolWrapper& second, AtomTest test,
                                    unsigned minSize, bool raiseMinimum, unsigned maxMappings) {
  ViewGraphMatcher matcher(ViewGraphs(test ? test : isSymmetryEquivalent));
  return matcher.match(&first, &second, minSize, raiseMinimum, maxMappings);
}

// Replaces whatever matcher is installed, so a caller that needs the old one must save it first.
void installGraphMatcher() {
  hooks().viewMatcher = matchViews;
}

}  // namespace conformer::formats
