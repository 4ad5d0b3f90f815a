// Ring perception, ring systems and aromaticity of a chain.
#include <algorithm>
#include <deque>
#include <map>

#include "conformer/model/aromaticity_model.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/ring_tools.h"

namespace molecule {

namespace {

bool holds(const AtomSet& ring, const Atom* a) {
  return ring.count(const_cast<Atom*>(a)) != 0;
}

// Copies into `out` (when given) the first ring of `rings` holding `a` and, when given,
// `b`; returns whether one does.
bool copyFirstHolding(const RingList& rings, const Atom* a, const Atom* b, AtomSet* out) {
  for (const RingPtr& r : rings)
    if (holds(*r, a) && (!b || holds(*r, b))) {
      if (out) *out = *r;
      return true;
    }
  return false;
}

void markBondsWithin(const AtomSet& ring, Chain::BitSet& bits) {
  Set<Bond*> bonds;
  getBondsWithin(ring, bonds);
  for (const Bond* b : bonds) bits.set(b->getChainIndex());
}

// Marks the bridges, the bonds on no cycle (iterative lowlink search, so a long chain
// cannot exhaust the stack).
std::vector<bool> findBridges(const std::vector<Atom*>& atoms, std::size_t bondCount) {
  std::vector<bool> bridge(bondCount, false);
  std::vector<int> order(atoms.size(), -1), low(atoms.size(), 0);
  int counter = 0;
  struct Frame {
    Atom* atom;
    const Bond* via;
    std::size_t next;
  };
  for (Atom* start : atoms) {
    if (order[start->getChainIndex()] >= 0) continue;
    std::vector<Frame> stack{{start, nullptr, 0}};
    order[start->getChainIndex()] = low[start->getChainIndex()] = counter++;
    while (!stack.empty()) {
      Frame& f = stack.back();
      const unsigned a = f.atom->getChainIndex();
      if (f.next < f.atom->getBonds().size()) {
        const Bond* bond = f.atom->getBonds()[f.next++];
        // Only the bond we came by is skipped: a second bond to the parent still closes a cycle.
        if (bond == f.via) continue;
        Atom* other = bond->getOtherAtom(f.atom);
        const unsigned o = other->getChainIndex();
        if (order[o] < 0) {
          order[o] = low[o] = counter++;
          stack.push_back({other, bond, 0});
        } else {
          low[a] = std::min(low[a], order[o]);
        }
        continue;
      }
      const Bond* via = f.via;
      stack.pop_back();
      if (!via) continue;
      const unsigned parent = stack.back().atom->getChainIndex();
      low[parent] = std::min(low[parent], low[a]);
      // Nothing below `a` reaches back past the parent, so the bond between them is on no cycle.
      if (low[a] > order[parent]) bridge[via->getChainIndex()] = true;
    }
  }
  return bridge;
}

// Rings closed by breadth-first searches from one root: each bond that meets an atom
// already reached closes a ring through the two search paths. The search stays inside the
// root's cycle-connected part: a ring elsewhere is found exactly the same from a root
// there, since a search enters that part through one atom, so crossing bridges only
// repeats candidates and made perception quadratic in the size of a polymer.
void collectCandidates(Atom* root, std::size_t atomCount, const std::vector<bool>& bridge,
                       RingList& candidates) {
  std::vector<Atom*> parent(atomCount, nullptr);
  std::vector<int> depth(atomCount, -1);
  parent[root->getChainIndex()] = root;
  depth[root->getChainIndex()] = 0;
  std::deque<Atom*> queue{root};
  while (!queue.empty()) {
    Atom* p = queue.front();
    queue.pop_front();
    for (const Bond* bond : p->getBonds()) {
      if (bridge[bond->getChainIndex()]) continue;
      Atom* h = bond->getOtherAtom(p);
      // Stepping back to the parent closes nothing, and a terminal atom lies on no ring.
      if (h == parent[p->getChainIndex()] || h->getBonds().size() < 2) continue;
      if (!parent[h->getChainIndex()]) {
        parent[h->getChainIndex()] = p;
        depth[h->getChainIndex()] = depth[p->getChainIndex()] + 1;
        queue.push_back(h);
        continue;
      }
      Atom* x = p;
      Atom* y = h;
      // x is the shallower end; both climb towards the root a step at a time until the paths
      // meet (an even ring) or the deeper one's parent is the other (an odd ring).
      if (depth[h->getChainIndex()] < depth[p->getChainIndex()]) std::swap(x, y);
      auto ring = std::make_shared<AtomSet>();
      for (;;) {
        ring->insert(x);
        if (y == x) break;
        ring->insert(y);
        if (y == root || parent[y->getChainIndex()] == x) break;
        y = parent[y->getChainIndex()];
        x = parent[x->getChainIndex()];
      }
      candidates.push_back(ring);
    }
  }
}

}  // namespace

void Chain::perceiveRings() {
  if (m_ringsPerceived) return;
  m_ringSystems.clear();
  m_rings.clear();
  m_ringAtoms.clear();
  m_ringAtoms.resize(m_atoms.size());
  m_ringBonds.clear();
  m_ringBonds.resize(m_bonds.size());
  m_aromaticityPerceived = false;
  m_ringsPerceived = true;
  // The cyclomatic number: how many rings a smallest set of rings holds.
  const long cycles = static_cast<long>(m_bonds.size()) - static_cast<long>(m_atoms.size()) + 1;
  if (cycles <= 0) return;

  RingList candidates;
  const std::vector<bool> bridge = findBridges(m_atoms, m_bonds.size());
  // A terminal atom is on no ring and roots nothing.
  for (Atom* root : m_atoms)
    if (root->getBonds().size() >= 2) collectCandidates(root, m_atoms.size(), bridge, candidates);
  std::sort(candidates.begin(), candidates.end(), ringSetLess);
  candidates.erase(std::unique(candidates.begin(), candidates.end(),
                               [](const RingPtr& a, const RingPtr& b) { return *a == *b; }),
                   candidates.end());

  // Smallest first: pass 1 takes a candidate that brings an atom no selected ring covers,
  // pass 2 any left, until the count is reached. A candidate holding a whole selected ring
  // is an envelope of smaller ones and never taken.
  const std::size_t target = static_cast<std::size_t>(cycles);
  std::vector<bool> dropped(candidates.size(), false);
  if (!candidates.empty()) m_rings.push_back(candidates[0]);
  for (int pass = 1; pass <= 2 && m_rings.size() < target; ++pass) {
    for (std::size_t c = 1; c < candidates.size() && m_rings.size() < target; ++c) {
      if (dropped[c]) continue;
      const AtomSet& candidate = *candidates[c];
      if (std::find(m_rings.begin(), m_rings.end(), candidates[c]) != m_rings.end()) continue;
      AtomSet covered;
      bool containsSelected = false;
      for (const RingPtr& selected : m_rings) {
        std::size_t shared = 0;
        for (Atom* a : *selected)
          if (candidate.count(a)) {
            covered.insert(a);
            ++shared;
          }
        if (shared == selected->size()) {
          containsSelected = true;
          break;
        }
      }
      if (containsSelected) {
        dropped[c] = true;
        continue;
      }
      if (pass == 2 || covered.size() < candidate.size()) m_rings.push_back(candidates[c]);
    }
  }

  for (const RingPtr& ring : m_rings) {
    // Each ring starts as its own system; merging joins those that share an atom.
    m_ringSystems.push_back(std::make_shared<AtomSet>(*ring));
    for (Atom* a : *ring) m_ringAtoms.set(a->getChainIndex());
    markBondsWithin(*ring, m_ringBonds);
  }
  mergeRingSystems(m_ringSystems);
}

const RingList& Chain::getRings() {
  perceiveRings();
  return m_rings;
}

const RingList& Chain::getRingSystems() {
  perceiveRings();
  return m_ringSystems;
}

const RingList& Chain::perceiveAromaticity() {
  if (m_aromaticityPerceived && m_ringsPerceived) return m_aromaticRings;
  perceiveRings();
  m_aromaticityPerceived = true;
  m_aromaticAtoms.clear();
  m_aromaticAtoms.resize(m_atoms.size());
  m_aromaticBonds.clear();
  m_aromaticBonds.resize(m_bonds.size());
  // A perception after a change of model starts afresh, so a ring accepted by both models
  // is not listed twice.
  m_aromaticRings.clear();
  m_aromaticAtomSet.clear();
  const std::shared_ptr<AromaticityModel> model =
      m_molecule ? m_molecule->getAromaticityModel() : nullptr;
  if (!model) return m_aromaticRings;
  for (const RingPtr& ring : m_rings) {
    if (!model->isAromatic(*ring)) continue;
    m_aromaticRings.push_back(ring);
    for (Atom* a : *ring) {
      m_aromaticAtoms.set(a->getChainIndex());
      // An aromatic ring's atoms are sp2 whatever bond orders are stored.
      if (a->getCachedHybridization() != kSp2) a->setHybridization(kSp2);
      m_aromaticAtomSet.insert(a);
    }
    markBondsWithin(*ring, m_aromaticBonds);
  }
  return m_aromaticRings;
}

unsigned Chain::getNumberOfAromaticRings() {
  return static_cast<unsigned>(perceiveAromaticity().size());
}

bool Chain::isInRing(const Atom* atom, AtomSet* ring) {
  if (ring) ring->clear();
  if (!contains(atom)) return false;
  perceiveRings();
  if (!m_ringAtoms.test(atom->getChainIndex())) return false;
  copyFirstHolding(m_rings, atom, nullptr, ring);
  return true;
}

bool Chain::isInRing(const Bond* bond, AtomSet* ring) {
  if (ring) ring->clear();
  if (!contains(bond)) return false;
  perceiveRings();
  if (!m_ringBonds.test(bond->getChainIndex())) return false;
  copyFirstHolding(m_rings, bond->getFirstAtom(), bond->getSecondAtom(), ring);
  return true;
}

bool Chain::getRingsOfBond(const Bond* bond, RingList* rings) {
  if (rings) rings->clear();
  if (!contains(bond) || bond->getFirstAtom()->getBonds().size() < 2 ||
      bond->getSecondAtom()->getBonds().size() < 2)
    return false;
  perceiveRings();
  for (const RingPtr& r : m_rings) {
    if (!holds(*r, bond->getFirstAtom()) || !holds(*r, bond->getSecondAtom())) continue;
    if (!rings) return true;
    rings->push_back(r);
  }
  return rings && !rings->empty();
}

bool Chain::inSameRing(const Atom* a, const Atom* b, RingList* rings) {
  if (rings) rings->clear();
  if (!contains(a) || !contains(b)) return false;
  perceiveRings();
  if (!m_ringAtoms.test(a->getChainIndex()) || !m_ringAtoms.test(b->getChainIndex())) return false;
  for (const RingPtr& r : m_rings) {
    if (!holds(*r, a) || !holds(*r, b)) continue;
    if (!rings) return true;
    rings->push_back(r);
  }
  return rings && !rings->empty();
}

bool Chain::isInRingSystem(const Atom* atom, AtomSet* ringSystem) {
  if (ringSystem) ringSystem->clear();
  if (!contains(atom)) return false;
  perceiveRings();
  if (!m_ringAtoms.test(atom->getChainIndex())) return false;
  return !ringSystem || copyFirstHolding(m_ringSystems, atom, nullptr, ringSystem);
}

bool Chain::isInRingSystem(const Bond* bond, AtomSet* ringSystem) {
  if (ringSystem) ringSystem->clear();
  if (!contains(bond)) return false;
  perceiveRings();
  if (!m_ringBonds.test(bond->getChainIndex())) return false;
  return !ringSystem ||
         copyFirstHolding(m_ringSystems, bond->getFirstAtom(), bond->getSecondAtom(), ringSystem);
}

bool Chain::isAromatic(const Atom* atom, AtomSet* ring) {
  if (ring) ring->clear();
  if (!contains(atom)) return false;
  perceiveAromaticity();
  if (!m_aromaticAtoms.test(atom->getChainIndex())) return false;
  return !ring || copyFirstHolding(m_aromaticRings, atom, nullptr, ring);
}

bool Chain::isAromatic(const Bond* bond, AtomSet* ring) {
  if (ring) ring->clear();
  if (!contains(bond)) return false;
  perceiveAromaticity();
  if (!m_aromaticBonds.test(bond->getChainIndex())) return false;
  // A bond between two aromatic rings is aromatic even when no single ring holds it.
  copyFirstHolding(m_aromaticRings, bond->getFirstAtom(), bond->getSecondAtom(), ring);
  return true;
}

}  // namespace molecule
