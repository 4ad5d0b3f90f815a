// Ring perception, ring systems and aromaticity of a chain.
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "conformer/model/aromaticity_model.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/ring_tools.h"

namespace conformer::model {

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

// The chain's graph as index lists, read once: each atom's neighbours and bonds in the order
// of its bond list, and each atom's place in creation order (the order of the model's atom
// sets), so the searches below neither allocate per ring nor call back into the atoms.
struct RingGraph {
  std::vector<std::uint32_t> first;      // atom i's entries run from first[i] to first[i + 1]
  std::vector<std::uint32_t> neighbour;  // chain index of the atom across the bond
  std::vector<std::uint32_t> bond;       // chain index of the bond
  std::vector<std::uint32_t> place;      // rank of the atom's handle serial
  std::vector<Atom*> byPlace;            // the atom of each place

  explicit RingGraph(const std::vector<Atom*>& atoms) {
    const std::size_t n = atoms.size();
    first.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
      for (const Bond* b : atoms[i]->getBonds()) {
        neighbour.push_back(b->getOtherAtom(atoms[i])->getChainIndex());
        bond.push_back(b->getChainIndex());
      }
      first[i + 1] = static_cast<std::uint32_t>(neighbour.size());
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> serials(n);
    for (std::size_t i = 0; i < n; ++i)
      serials[i] = {handleSerial(atoms[i]), static_cast<std::uint32_t>(i)};
    std::sort(serials.begin(), serials.end());
    place.resize(n);
    byPlace.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      place[serials[k].second] = static_cast<std::uint32_t>(k);
      byPlace[k] = atoms[serials[k].second];
    }
  }
  std::size_t degree(std::size_t i) const { return first[i + 1] - first[i]; }
};

// Marks the bridges, the bonds on no cycle (iterative lowlink search, so a long chain
// cannot exhaust the stack).
std::vector<bool> findBridges(const RingGraph& g, std::size_t bondCount) {
  const std::size_t n = g.place.size();
  std::vector<bool> bridge(bondCount, false);
  std::vector<int> order(n, -1), low(n, 0);
  int counter = 0;
  struct Frame {
    std::uint32_t atom;
    std::int64_t via;  // bond chain index, -1 at the root
    std::uint32_t next;
  };
  std::vector<Frame> stack;
  for (std::uint32_t start = 0; start < n; ++start) {
    if (order[start] >= 0) continue;
    stack.assign(1, {start, -1, g.first[start]});
    order[start] = low[start] = counter++;
    while (!stack.empty()) {
      Frame& f = stack.back();
      const std::uint32_t a = f.atom;
      if (f.next < g.first[a + 1]) {
        const std::uint32_t k = f.next++;
        // Only the bond we came by is skipped: a second bond to the parent still closes a cycle.
        if (static_cast<std::int64_t>(g.bond[k]) == f.via) continue;
        const std::uint32_t o = g.neighbour[k];
        if (order[o] < 0) {
          order[o] = low[o] = counter++;
          stack.push_back({o, g.bond[k], g.first[o]});
        } else {
          low[a] = std::min(low[a], order[o]);
        }
        continue;
      }
      const std::int64_t via = f.via;
      stack.pop_back();
      if (via < 0) continue;
      const std::uint32_t parent = stack.back().atom;
      low[parent] = std::min(low[parent], low[a]);
      // Nothing below `a` reaches back past the parent, so the bond between them is on no cycle.
      if (low[a] > order[parent]) bridge[static_cast<std::size_t>(via)] = true;
    }
  }
  return bridge;
}

// Candidate rings, each its members' places in ascending order, stored end to end.
struct Candidates {
  std::vector<std::uint32_t> members;
  std::vector<std::uint32_t> begin;  // candidate c is members[begin[c] .. begin[c + 1])
  Candidates() : begin{0} {}
  std::size_t count() const { return begin.size() - 1; }
  std::size_t size(std::size_t c) const { return begin[c + 1] - begin[c]; }
  const std::uint32_t* data(std::size_t c) const { return members.data() + begin[c]; }
};

// Rings closed by breadth-first searches from one root: each bond that meets an atom
// already reached closes a ring through the two search paths. The search stays inside the
// root's cycle-connected part: a ring elsewhere is found exactly the same from a root
// there, since a search enters that part through one atom, so crossing bridges only
// repeats candidates and made perception quadratic in the size of a polymer. `parent` and
// `depth` come in filled with -1 and are left so.
void collectCandidates(std::uint32_t root, const RingGraph& g, const std::vector<bool>& bridge,
                       std::vector<std::int64_t>& parent, std::vector<int>& depth,
                       std::vector<std::uint32_t>& queue, Candidates& candidates) {
  parent[root] = root;
  depth[root] = 0;
  queue.assign(1, root);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::uint32_t p = queue[head];
    for (std::uint32_t k = g.first[p]; k < g.first[p + 1]; ++k) {
      if (bridge[g.bond[k]]) continue;
      const std::uint32_t h = g.neighbour[k];
      // Stepping back to the parent closes nothing, and a terminal atom lies on no ring.
      if (static_cast<std::int64_t>(h) == parent[p] || g.degree(h) < 2) continue;
      if (parent[h] < 0) {
        parent[h] = p;
        depth[h] = depth[p] + 1;
        queue.push_back(h);
        continue;
      }
      std::uint32_t x = p;
      std::uint32_t y = h;
      // x is the shallower end; both climb towards the root a step at a time until the paths
      // meet (an even ring) or the deeper one's parent is the other (an odd ring).
      if (depth[h] < depth[p]) std::swap(x, y);
      const std::size_t from = candidates.members.size();
      for (;;) {
        candidates.members.push_back(g.place[x]);
        if (y == x) break;
        candidates.members.push_back(g.place[y]);
        if (y == root || parent[y] == x) break;
        y = static_cast<std::uint32_t>(parent[y]);
        x = static_cast<std::uint32_t>(parent[x]);
      }
      const auto b = candidates.members.begin() + static_cast<std::ptrdiff_t>(from);
      std::sort(b, candidates.members.end());
      candidates.members.erase(std::unique(b, candidates.members.end()), candidates.members.end());
      candidates.begin.push_back(static_cast<std::uint32_t>(candidates.members.size()));
    }
  }
  for (const std::uint32_t a : queue) {
    parent[a] = -1;
    depth[a] = -1;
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

  const RingGraph g(m_atoms);
  const std::vector<bool> bridge = findBridges(g, m_bonds.size());
  Candidates found;
  {
    std::vector<std::int64_t> parent(m_atoms.size(), -1);
    std::vector<int> depth(m_atoms.size(), -1);
    std::vector<std::uint32_t> queue;
    // A terminal atom is on no ring and roots nothing.
    for (std::uint32_t root = 0; root < m_atoms.size(); ++root)
      if (g.degree(root) >= 2) collectCandidates(root, g, bridge, parent, depth, queue, found);
  }
  // Fewer atoms first, rings of one size member by member in creation order; equal ones once.
  auto less = [&found](std::size_t a, std::size_t b) {
    if (found.size(a) != found.size(b)) return found.size(a) < found.size(b);
    return std::lexicographical_compare(found.data(a), found.data(a) + found.size(a), found.data(b),
                                        found.data(b) + found.size(b));
  };
  auto equal = [&found](std::size_t a, std::size_t b) {
    return found.size(a) == found.size(b) &&
           std::equal(found.data(a), found.data(a) + found.size(a), found.data(b));
  };
  std::vector<std::size_t> candidates(found.count());
  for (std::size_t c = 0; c < candidates.size(); ++c) candidates[c] = c;
  std::sort(candidates.begin(), candidates.end(), less);
  candidates.erase(std::unique(candidates.begin(), candidates.end(), equal), candidates.end());

  // Smallest first: pass 1 takes a candidate that brings an atom no selected ring covers,
  // pass 2 any left, until the count is reached. A candidate holding a whole selected ring
  // is an envelope of smaller ones and never taken.
  const std::size_t target = static_cast<std::size_t>(cycles);
  std::vector<bool> dropped(candidates.size(), false), taken(candidates.size(), false);
  std::vector<std::size_t> selected;
  if (!candidates.empty()) {
    selected.push_back(candidates[0]);
    taken[0] = true;
  }
  // Marks by place: in the candidate under test, and covered by a selected ring.
  std::vector<bool> inCandidate(m_atoms.size(), false), covered(m_atoms.size(), false);
  for (int pass = 1; pass <= 2 && selected.size() < target; ++pass) {
    for (std::size_t c = 1; c < candidates.size() && selected.size() < target; ++c) {
      if (dropped[c] || taken[c]) continue;
      const std::size_t id = candidates[c];
      const std::uint32_t* members = found.data(id);
      const std::size_t size = found.size(id);
      for (std::size_t k = 0; k < size; ++k) inCandidate[members[k]] = true;
      std::size_t coveredCount = 0;
      bool containsSelected = false;
      for (const std::size_t s : selected) {
        std::size_t shared = 0;
        for (std::size_t k = 0; k < found.size(s); ++k) {
          const std::uint32_t a = found.data(s)[k];
          if (!inCandidate[a]) continue;
          ++shared;
          if (!covered[a]) {
            covered[a] = true;
            ++coveredCount;
          }
        }
        if (shared == found.size(s)) {
          containsSelected = true;
          break;
        }
      }
      for (std::size_t k = 0; k < size; ++k) inCandidate[members[k]] = covered[members[k]] = false;
      if (containsSelected) {
        dropped[c] = true;
        continue;
      }
      if (pass == 2 || coveredCount < size) {
        selected.push_back(id);
        taken[c] = true;
      }
    }
  }

  std::vector<bool> inRing(m_atoms.size(), false);
  for (const std::size_t s : selected) {
    auto ring = std::make_shared<AtomSet>();
    const std::uint32_t* members = found.data(s);
    // Members come in creation order, the set's own, so each goes in at the end.
    for (std::size_t k = 0; k < found.size(s); ++k)
      ring->insert(ring->end(), g.byPlace[members[k]]);
    m_rings.push_back(ring);
    // Each ring starts as its own system; merging joins those that share an atom.
    m_ringSystems.push_back(std::make_shared<AtomSet>(*ring));
    for (Atom* a : *ring) {
      m_ringAtoms.set(a->getChainIndex());
      inRing[a->getChainIndex()] = true;
    }
    // The bonds between two members of the ring.
    for (Atom* a : *ring)
      for (const Bond* b : a->getBonds())
        if (inRing[b->getOtherAtom(a)->getChainIndex()]) m_ringBonds.set(b->getChainIndex());
    for (Atom* a : *ring) inRing[a->getChainIndex()] = false;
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

}  // namespace conformer::model
