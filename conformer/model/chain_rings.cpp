// Ring perception, ring systems and aromaticity of a chain.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "conformer/model/aromaticity_model.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/ring_perception.h"
#include "conformer/model/ring_tools.h"

namespace conformer::model {

namespace {

// Finds the rings of a chain on first request, joins those that share atoms into ring systems,
// picks out the aromatic ones through the molecule's aromaticity model, and answers membership
// queries from the stored results. Perception fills the ring lists and one bit per atom and bond.
// Many queries test the bit first and turn to the per-atom lists of ring places when the ring
// itself is wanted. Those lists are built lazily behind flags and must come after perception,
// which drops the flags. Atoms and bonds are addressed by chain index throughout.
bool holds(const AtomSet& ring, const Atom* a) {
  return ring.count(const_cast<Atom*>(a)) != 0;
}

// Copies into `out` (when given) the first ring of `rings` holding `a` and, when given,
// `b`; returns whether one does. `ofA` lists the rings holding `a`, in the order of `rings`.
bool copyFirstHolding(const RingList& rings, const std::vector<std::uint32_t>& ofA, const Atom* b,
                      AtomSet* out) {
  // Places in `ofA` ascend, so the earliest matching ring wins. Without a match `out` is left as
  // it was, which is why callers clear it beforehand.
  for (const std::uint32_t r : ofA)
    if (!b || holds(*rings[r], b)) {
      if (out) *out = *rings[r];
      return true;
    }
  return false;
}

void markBondsWithin(const AtomSet& ring, Chain::BitSet& bits) {
  Set<Bond*> bonds;
  getBondsWithin(ring, bonds);
  for (const Bond* b : bonds) bits.set(b->getChainIndex());
}

// The chain's graph for the ring search, its atoms numbered in creation order (the order of
// the model's atom sets), each atom's bonds in the order of its bond list.
struct ChainGraph {
  RingSearchGraph graph;
  std::vector<Atom*> byPlace;  // the atom of each number

  explicit ChainGraph(const std::vector<Atom*>& atoms, std::size_t bondCount) {
    const std::size_t n = atoms.size();
    std::vector<std::pair<std::uint64_t, std::uint32_t>> serials(n);
    for (std::size_t i = 0; i < n; ++i)
      serials[i] = {handleSerial(atoms[i]), static_cast<std::uint32_t>(i)};
    // Sorting by serial gives the numbering, and `place` and `byPlace` are its two directions.
    // Serials 30, 10, 20 sort to (10,1), (20,2), (30,0), so `place` becomes {2, 0, 1} and
    // `byPlace` holds atoms 1, 2, 0. An atom's position in `atoms` must equal its chain index,
    // since `place` is read by chain index below.
    std::sort(serials.begin(), serials.end());
    std::vector<std::uint32_t> place(n);
    byPlace.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      place[serials[k].second] = static_cast<std::uint32_t>(k);
      byPlace[k] = atoms[serials[k].second];
    }
    graph.edgeCount = bondCount;
    graph.first.reserve(n + 1);
    for (std::size_t k = 0; k < n; ++k) {
      const Atom* a = byPlace[k];
      // Needs `place` complete, because a neighbour may have a higher number than the atom at
      // hand. A bond is entered from both of its ends under the same chain index.
      for (const Bond* b : a->getBonds()) {
        graph.neighbour.push_back(place[b->getOtherAtom(a)->getChainIndex()]);
        graph.edge.push_back(b->getChainIndex());
      }
      graph.first.push_back(static_cast<std::uint32_t>(graph.neighbour.size()));
    }
  }
};

// Each atom's entries, by chain index, in the order of `rings`.
void indexRings(const RingList& rings, std::size_t atomCount,
                std::vector<std::vector<std::uint32_t>>& index) {
  index.assign(atomCount, {});
  for (std::size_t r = 0; r < rings.size(); ++r)
    for (const Atom* a : *rings[r])
      index[a->getChainIndex()].push_back(static_cast<std::uint32_t>(r));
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
  // Set before the early return below, so a chain without rings also counts as perceived and its
  // emptied bits answer false. Aromaticity and the place lists derive from the rings, so their
  // flags are dropped along with them.
  m_ringsPerceived = true;
  m_ringListsIndexed = false;
  m_aromaticRingsIndexed = false;
  // The cyclomatic number: how many rings a smallest set of rings holds.
  const long cycles = static_cast<long>(m_bonds.size()) - static_cast<long>(m_atoms.size()) + 1;
  // Holds for one connected chain: 5 atoms with 4 bonds give 0, a tree, while 6 atoms with 6 bonds
  // give 1, a single ring.
  if (cycles <= 0) return;

  const ChainGraph g(m_atoms, m_bonds.size());
  std::vector<bool> inRing(m_atoms.size(), false);
  for (const RingMembers& members : findSmallestRings(g.graph)) {
    auto ring = std::make_shared<AtomSet>();
    // Members come in creation order, the set's own, so each goes in at the end.
    for (const std::uint32_t k : members) ring->insert(ring->end(), g.byPlace[k]);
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
    // Resets just this ring's members, so the scratch flags are all false for the next ring at a
    // cost that follows the ring's size, not the chain's.
    for (Atom* a : *ring) inRing[a->getChainIndex()] = false;
  }
  // Works on the copies made above, so joining systems leaves the sets in m_rings as they were
  // found.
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
  // Both flags are required: aromatic rings are a selection from m_rings and mean nothing once
  // those are out of date.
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
  m_aromaticRingsIndexed = false;
  const std::shared_ptr<AromaticityModel> model =
      m_molecule ? m_molecule->getAromaticityModel() : nullptr;
  // Without a molecule or a model nothing is aromatic. The flag is already set, so later calls
  // return the same empty list until it is dropped.
  if (!model) return m_aromaticRings;
  // The result is read by place in m_rings, one verdict a ring. Accepted rings are shared with
  // m_rings, not copied.
  const std::vector<bool> aromatic = model->findAromaticRings(m_rings);
  for (std::size_t r = 0; r < m_rings.size(); ++r) {
    if (!aromatic[r]) continue;
    const RingPtr& ring = m_rings[r];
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

void Chain::indexRingLists() {
  if (m_ringListsIndexed) return;
  m_ringListsIndexed = true;
  indexRings(m_rings, m_atoms.size(), m_ringsOfAtom);
  // The largest value marks an atom in no ring system; lookups recognise it because it is not
  // below the number of systems.
  m_ringSystemOfAtom.assign(m_atoms.size(), std::numeric_limits<std::uint32_t>::max());
  for (std::size_t s = 0; s < m_ringSystems.size(); ++s)
    for (const Atom* a : *m_ringSystems[s])
      m_ringSystemOfAtom[a->getChainIndex()] = static_cast<std::uint32_t>(s);
  m_ringSizeRunningMax.clear();
  // The running maximum never falls, which the binary search in countRingsUpToSize needs. Ring
  // sizes 5, 6, 5 are stored as 5, 6, 6.
  std::size_t largest = 0;
  for (const RingPtr& r : m_rings)
    m_ringSizeRunningMax.push_back(largest = std::max(largest, r->size()));
}

// Gives places in m_rings. An atom of another chain gets a shared empty list, so the reference is
// valid in either case; a list from the index changes when the rings are indexed again.
const std::vector<std::uint32_t>& Chain::getRingPlaces(const Atom* atom) {
  static const std::vector<std::uint32_t> none;
  if (!contains(atom)) return none;
  perceiveRings();
  indexRingLists();
  return m_ringsOfAtom[atom->getChainIndex()];
}

int Chain::getRingSystemPlace(const Atom* atom) {
  if (!contains(atom)) return -1;
  perceiveRings();
  indexRingLists();
  const std::uint32_t s = m_ringSystemOfAtom[atom->getChainIndex()];
  return s < m_ringSystems.size() ? static_cast<int>(s) : -1;
}

// Counts the leading rings before the first one larger than `size`. With sizes 5, 6, 5 a limit of
// 5 gives 1, as the last ring lies behind the 6; a limit of 6 gives 3.
std::size_t Chain::countRingsUpToSize(std::size_t size) {
  perceiveRings();
  indexRingLists();
  return static_cast<std::size_t>(
      std::upper_bound(m_ringSizeRunningMax.begin(), m_ringSizeRunningMax.end(), size) -
      m_ringSizeRunningMax.begin());
}

// Call after perceiveAromaticity, which fills m_aromaticRings and drops this flag. The places
// stored here count within m_aromaticRings, not m_rings.
void Chain::indexAromaticRings() {
  if (m_aromaticRingsIndexed) return;
  m_aromaticRingsIndexed = true;
  indexRings(m_aromaticRings, m_atoms.size(), m_aromaticRingsOfAtom);
}

bool Chain::isInRing(const Atom* atom, AtomSet* ring) {
  if (ring) ring->clear();
  if (!contains(atom)) return false;
  perceiveRings();
  if (!m_ringAtoms.test(atom->getChainIndex())) return false;
  if (ring) {
    indexRingLists();
    copyFirstHolding(m_rings, m_ringsOfAtom[atom->getChainIndex()], nullptr, ring);
  }
  return true;
}

bool Chain::isInRing(const Bond* bond, AtomSet* ring) {
  if (ring) ring->clear();
  if (!contains(bond)) return false;
  perceiveRings();
  if (!m_ringBonds.test(bond->getChainIndex())) return false;
  if (ring) {
    indexRingLists();
    // A bond's bit is set only when some ring holds both its ends, so searching the first atom's
    // rings for the second atom finds one.
    copyFirstHolding(m_rings, m_ringsOfAtom[bond->getFirstAtom()->getChainIndex()],
                     bond->getSecondAtom(), ring);
  }
  return true;
}

bool Chain::getRingsOfBond(const Bond* bond, RingList* rings) {
  if (rings) rings->clear();
  // A ring atom has at least two bonds, so a bond to a terminal atom is refused before any
  // perception is started.
  if (!contains(bond) || bond->getFirstAtom()->getBonds().size() < 2 ||
      bond->getSecondAtom()->getBonds().size() < 2)
    return false;
  perceiveRings();
  indexRingLists();
  for (const std::uint32_t r : m_ringsOfAtom[bond->getFirstAtom()->getChainIndex()]) {
    if (!holds(*m_rings[r], bond->getSecondAtom())) continue;
    if (!rings) return true;
    rings->push_back(m_rings[r]);
  }
  return rings && !rings->empty();
}

// Passing the same ring atom twice gives true, with all of its rings listed. Without `rings` the
// search stops at the first match.
bool Chain::inSameRing(const Atom* a, const Atom* b, RingList* rings) {
  if (rings) rings->clear();
  if (!contains(a) || !contains(b)) return false;
  perceiveRings();
  if (!m_ringAtoms.test(a->getChainIndex()) || !m_ringAtoms.test(b->getChainIndex())) return false;
  indexRingLists();
  for (const std::uint32_t r : m_ringsOfAtom[a->getChainIndex()]) {
    if (!holds(*m_rings[r], b)) continue;
    if (!rings) return true;
    rings->push_back(m_rings[r]);
  }
  return rings && !rings->empty();
}

bool Chain::isInRingSystem(const Atom* atom, AtomSet* ringSystem) {
  if (ringSystem) ringSystem->clear();
  if (!contains(atom)) return false;
  perceiveRings();
  if (!m_ringAtoms.test(atom->getChainIndex())) return false;
  if (!ringSystem) return true;
  indexRingLists();
  const std::uint32_t s = m_ringSystemOfAtom[atom->getChainIndex()];
  if (s >= m_ringSystems.size()) return false;
  *ringSystem = *m_ringSystems[s];
  return true;
}

bool Chain::isInRingSystem(const Bond* bond, AtomSet* ringSystem) {
  if (ringSystem) ringSystem->clear();
  if (!contains(bond)) return false;
  perceiveRings();
  if (!m_ringBonds.test(bond->getChainIndex())) return false;
  if (!ringSystem) return true;
  indexRingLists();
  // Both ends of a ring bond share a ring and so a system, which lets the first atom's entry stand
  // for the bond; the second atom is still checked against it.
  const std::uint32_t s = m_ringSystemOfAtom[bond->getFirstAtom()->getChainIndex()];
  if (s >= m_ringSystems.size() || !holds(*m_ringSystems[s], bond->getSecondAtom())) return false;
  *ringSystem = *m_ringSystems[s];
  return true;
}

bool Chain::isAromatic(const Atom* atom, AtomSet* ring) {
  if (ring) ring->clear();
  if (!contains(atom)) return false;
  perceiveAromaticity();
  if (!m_aromaticAtoms.test(atom->getChainIndex())) return false;
  if (!ring) return true;
  // Needed only to copy a ring out; the bit alone settles the plain question.
  indexAromaticRings();
  return copyFirstHolding(m_aromaticRings, m_aromaticRingsOfAtom[atom->getChainIndex()], nullptr,
                          ring);
}

bool Chain::isAromatic(const Bond* bond, AtomSet* ring) {
  if (ring) ring->clear();
  if (!contains(bond)) return false;
  perceiveAromaticity();
  if (!m_aromaticBonds.test(bond->getChainIndex())) return false;
  // A bond between two aromatic rings is aromatic even when no single ring holds it.
  if (ring) {
    indexAromaticRings();
    copyFirstHolding(m_aromaticRings, m_aromaticRingsOfAtom[bond->getFirstAtom()->getChainIndex()],
                     bond->getSecondAtom(), ring);
  }
  return true;
}

}  // namespace conformer::model
