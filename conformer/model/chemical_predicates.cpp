#include "conformer/model/chemical_predicates.h"

#include <deque>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::model {

namespace {

bool hasDoubleBondTo(const Atom* atom, int element) {
  for (const Bond* bond : atom->getBonds())
    if (bond->getType() == DOUBLEBOND && bond->getOtherAtom(atom)->getElement() == element)
      return true;
  return false;
}

int countOxygenNeighboursWithStoredSp2(const Atom* atom) {
  int n = 0;
  for (const Bond* bond : atom->getBonds()) {
    Atom* o = bond->getOtherAtom(atom);
    n += o->getElement() == 8 && o->getHybridization() == kSp2;
  }
  return n;
}

bool holdsBoth(const AtomSet& set, const Atom* a, const Atom* b) {
  // The sets hold non-const handles; looking one up changes nothing.
  return set.count(const_cast<Atom*>(a)) && set.count(const_cast<Atom*>(b));
}

bool pairInOneChain(const Atom* a, const Atom* b) {
  // An atom with fewer than two bonds lies on no ring, so such a pair shares none.
  return a && b && a->getChain() == b->getChain() && a->getChain() && a->getBonds().size() >= 2 &&
         b->getBonds().size() >= 2;
}

}  // namespace

bool isCarbonylCarbon(const Atom* atom) {
  return atom && atom->getElement() == 6 && hasDoubleBondTo(atom, 8);
}

bool isCarbonylOxygen(const Atom* atom) {
  // A terminal oxygen whose one bond is C=O; an ester's or ether's oxygen has two bonds.
  return atom && atom->getElement() == 8 && atom->getBonds().size() == 1 &&
         atom->getBonds()[0]->getType() == DOUBLEBOND &&
         atom->getBonds()[0]->getOtherAtom(atom)->getElement() == 6;
}

// An sp3 carbon between a nitrogen and a carbonyl carbon: a peptide's alpha carbon.
bool isAlphaCarbon(const Atom* atom) {
  if (!atom || atom->getElement() != 6 || perceiveHybridization(atom, true) != kSp3) return false;
  bool nitrogen = false, carbonyl = false;
  for (const Bond* bond : atom->getBonds()) {
    const Atom* n = bond->getOtherAtom(atom);
    nitrogen = nitrogen || n->getElement() == 7;
    carbonyl = carbonyl || (n->getElement() == 6 && hasDoubleBondTo(n, 8));
  }
  return nitrogen && carbonyl;
}

bool isDivalentOxygen(const Atom* atom) {
  return atom && atom->getElement() == 8 && atom->getBonds().size() == 2;
}

bool isCarboxylicAcidOxygen(const Atom* atom) {
  // A positive oxygen is no acid oxygen; the negative one of a carboxylate still counts.
  if (atom->getElement() != 8 || atom->getFormalCharge() >= 1 || atom->getBonds().empty())
    return false;
  const int own = perceiveHybridization(atom, true);
  const Atom* carbon = nullptr;
  for (const Bond* bond : atom->getBonds()) {
    const Atom* n = bond->getOtherAtom(atom);
    // Its own hydrogen is no reason to refuse; any other heavy neighbour than the one carbon is.
    if (n->getElement() == 1) continue;
    if (n->getElement() != 6 || carbon) return false;
    carbon = n;
  }
  if (!carbon) return false;
  if (perceiveHybridization(carbon, true) != kSp2) return false;
  for (const Bond* bond : carbon->getBonds()) {
    const Atom* o2 = bond->getOtherAtom(carbon);
    if (o2 == atom || o2->getElement() != 8) continue;
    // The pair holds three bonds at most: the C=O oxygen's one and the C-O-H oxygen's two.
    if (o2->getBonds().size() + atom->getBonds().size() > 3) continue;
    const int other = perceiveHybridization(o2, true);
    // One oxygen of the pair sp3 (with its hydrogen), the other sp2.
    if ((own == kSp3 && other == kSp2) || (own == kSp2 && other == kSp3)) return true;
  }
  return false;
}

bool isAmideNitrogen(const Atom* atom) {
  if (atom->getElement() != 7) return false;
  for (const Bond* bond : atom->getBonds()) {
    // A single bond to a carbon that carries a terminal C=O.
    const Atom* c = bond->getOtherAtom(atom);
    if (bond->getType() != SINGLEBOND || c->getElement() != 6) continue;
    for (const Bond* cb : c->getBonds()) {
      const Atom* o = cb->getOtherAtom(c);
      if (cb->getType() == DOUBLEBOND && o->getElement() == 8 && o->getBonds().size() == 1)
        return true;
    }
  }
  return false;
}

bool isSulfoneSulfur(const Atom* atom) {
  return atom->getElement() == 16 && countOxygenNeighboursWithStoredSp2(atom) == 2;
}

bool isSulfoxideSulfur(const Atom* atom) {
  return atom->getElement() == 16 && countOxygenNeighboursWithStoredSp2(atom) == 1;
}

int countSp2OxygenNeighbours(const Atom* atom) {
  return countOxygenNeighboursWithStoredSp2(atom);
}

bool isRingAtom(const Atom* atom, AtomSet* ring) {
  // Cleared first, so a false answer never leaves an older ring in the caller's set.
  if (ring) ring->clear();
  return atom && atom->isInRing(ring);
}

bool isInRingOfSize(const Atom* atom, unsigned size, RingList* rings) {
  if (rings) rings->clear();
  if (!isRingAtom(atom)) return false;
  Chain* chain = atom->getChain();
  const RingList& all = chain->getRings();
  // A chain lists its rings smallest first, so the first larger one ends the search. A size
  // of 0 asks for a ring of any size.
  const std::size_t end = size != 0 ? chain->countRingsUpToSize(size) : all.size();
  for (const std::uint32_t place : chain->getRingPlaces(atom)) {
    if (place >= end) break;
    if (size != 0 && all[place]->size() != size) continue;
    if (!rings) return true;
    rings->push_back(all[place]);
  }
  return rings && !rings->empty();
}

bool groupRingNeighbours(const Atom* atom, AtomSet* ringSystem, std::vector<AtomSet>* groups) {
  AtomSet localSystem;
  std::vector<AtomSet> localGroups;
  AtomSet& system = ringSystem ? *ringSystem : localSystem;
  std::vector<AtomSet>& found = groups ? *groups : localGroups;
  system.clear();
  found.clear();
  // A spiro centre needs two ring bonds into each of two rings: four at least.
  if (atom->getBonds().size() < 4) return false;
  if (!atom->isInRingSystem(&system)) return false;
  AtomSet inSystem;
  for (Atom* n : atom->getNeighbourSet())
    if (system.count(n)) inSystem.insert(n);
  if (inSystem.size() < 4) return false;
  const Chain* chain = atom->getChain();
  std::vector<bool> visited(chain->getAtoms().size(), false);
  visited[atom->getChainIndex()] = true;
  // With the centre marked visited, no search passes through it: a group is the ring
  // neighbours joined to each other some other way.
  for (Atom* start : inSystem) {
    if (visited[start->getChainIndex()]) continue;
    AtomSet group{start};
    visited[start->getChainIndex()] = true;
    std::deque<Atom*> queue{start};
    while (!queue.empty()) {
      Atom* x = queue.front();
      queue.pop_front();
      for (const Bond* bond : x->getBonds()) {
        Atom* y = bond->getOtherAtom(x);
        if (visited[y->getChainIndex()]) continue;
        visited[y->getChainIndex()] = true;
        queue.push_back(y);
        if (inSystem.count(y)) group.insert(y);
      }
    }
    found.push_back(std::move(group));
  }
  int pairs = 0;
  // Spiro: two or more groups of at least two ring neighbours, joined only through the centre.
  for (const AtomSet& g : found) pairs += g.size() >= 2;
  return pairs >= 2;
}

void getRingAtomLists(const RingList& rings, std::vector<std::vector<Atom*>>& lists) {
  lists.clear();
  std::vector<std::vector<unsigned>> keys;
  for (const RingPtr& ring : rings) {
    // Sorting by handle, as the sets hold them, would differ from run to run; indices do not.
    std::vector<Atom*> atoms(ring->begin(), ring->end());
    std::vector<unsigned> indices;
    for (const Atom* a : atoms) indices.push_back(a->getIndex());
    sort2(indices, atoms);
    keys.push_back(std::move(indices));
    lists.push_back(std::move(atoms));
  }
  sort2(keys, lists);
}

bool findCommonAtom(const AtomSet& a, const AtomSet& b, Atom** common) {
  if (common) *common = nullptr;
  // A set against itself is no pair.
  if (&a == &b && !a.empty()) return false;
  for (Atom* atom : a)
    if (b.count(atom)) {
      if (common) *common = atom;
      return true;
    }
  return false;
}

namespace {

// The chain's ring system holding both, or null.
const RingPtr* sharedRingSystem(const Atom* a, const Atom* b) {
  Chain* chain = a->getChain();
  const int place = chain->getRingSystemPlace(a);
  if (place < 0) return nullptr;
  const RingPtr& system = chain->getRingSystems()[static_cast<std::size_t>(place)];
  return holdsBoth(*system, a, b) ? &system : nullptr;
}

}  // namespace

bool findSharedRings(const Atom* a, const Atom* b, RingList* rings) {
  if (rings) rings->clear();
  if (!pairInOneChain(a, b)) return false;
  Chain* chain = a->getChain();
  // Smallest rings first, then the ring system that holds them.
  const RingList& all = chain->getRings();
  for (const std::uint32_t place : chain->getRingPlaces(a)) {
    if (!holdsBoth(*all[place], a, b)) continue;
    if (!rings) return true;
    rings->push_back(all[place]);
  }
  if (const RingPtr* system = sharedRingSystem(a, b)) {
    if (!rings) return true;
    rings->push_back(*system);
  }
  return rings && !rings->empty();
}

int getSharedRingSystemSize(const Atom* a, const Atom* b, AtomSet* ringSystem) {
  if (ringSystem) ringSystem->clear();
  if (!pairInOneChain(a, b)) return 0;
  const RingPtr* system = sharedRingSystem(a, b);
  if (!system) return 0;
  if (ringSystem) *ringSystem = **system;
  return static_cast<int>((*system)->size());
}

int getSharedRingSize(const Atom* a, const Atom* b, AtomSet* ring) {
  if (ring) ring->clear();
  if (!pairInOneChain(a, b)) return 0;
  Chain* chain = a->getChain();
  const RingList& all = chain->getRings();
  for (const std::uint32_t place : chain->getRingPlaces(a))
    if (holdsBoth(*all[place], a, b)) {
      if (ring) *ring = *all[place];
      return static_cast<int>(all[place]->size());
    }
  // Not in one smallest ring: the shared ring system's size stands in.
  return getSharedRingSystemSize(a, b, ring);
}

}  // namespace conformer::model
