#include "conformer/model/ring_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/electron_counts.h"

namespace conformer::model {

void getBondsWithin(const AtomSet& atoms, Set<Bond*>& bonds) {
  bonds.clear();
  for (auto i = atoms.begin(); i != atoms.end(); ++i)
    for (auto j = std::next(i); j != atoms.end(); ++j)
      if (Bond* bond = (*i)->getBond(*j)) bonds.insert(bond);
}

void mergeRingSystems(RingList& rings) {
  if (rings.size() < 2) return;
  // Rings that share an atom fall into one set; each system then takes the place of its
  // earliest ring.
  std::vector<std::size_t> parent(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) parent[r] = r;
  auto find = [&parent](std::size_t r) {
    while (parent[r] != r) r = parent[r] = parent[parent[r]];
    return r;
  };
  std::unordered_map<const Atom*, std::size_t> firstRing;
  for (std::size_t r = 0; r < rings.size(); ++r)
    for (const Atom* a : *rings[r]) {
      const auto [it, inserted] = firstRing.emplace(a, r);
      if (inserted) continue;
      const std::size_t x = find(it->second), y = find(r);
      // The earlier ring stays the root, so a root is its set's earliest ring.
      if (x != y) parent[std::max(x, y)] = std::min(x, y);
    }
  RingList merged;
  std::vector<std::size_t> slot(rings.size(), rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const std::size_t root = find(r);
    if (root == r) {
      slot[r] = merged.size();
      merged.push_back(rings[r]);
    } else {
      AtomSet& into = *merged[slot[root]];
      for (Atom* a : *rings[r]) into.insert(into.end(), a);
    }
  }
  rings = std::move(merged);
  std::stable_sort(rings.begin(), rings.end(),
                   [](const RingPtr& a, const RingPtr& b) { return a->size() < b->size(); });
}

namespace {

// A ring as its atoms in the sets' order (creation order), with their numbers in that order.
struct OrderedRing {
  std::vector<std::uint64_t> serials;
  std::vector<Atom*> atoms;
  bool holds(const Atom* a) const {
    return std::find(atoms.begin(), atoms.end(), a) != atoms.end();
  }
  bool sameAs(const AtomSet& set) const {
    return set.size() == atoms.size() && std::equal(atoms.begin(), atoms.end(), set.begin());
  }
};

OrderedRing ordered(const AtomSet& set) {
  OrderedRing r;
  for (Atom* a : set) {
    r.serials.push_back(handleSerial(a));
    r.atoms.push_back(a);
  }
  return r;
}

OrderedRing unite(const OrderedRing& a, const OrderedRing& b) {
  OrderedRing u;
  std::size_t i = 0, j = 0;
  while (i < a.atoms.size() || j < b.atoms.size()) {
    if (j == b.atoms.size() || (i < a.atoms.size() && a.serials[i] < b.serials[j])) {
      u.serials.push_back(a.serials[i]);
      u.atoms.push_back(a.atoms[i++]);
    } else {
      if (i < a.atoms.size() && a.serials[i] == b.serials[j]) ++i;
      u.serials.push_back(b.serials[j]);
      u.atoms.push_back(b.atoms[j++]);
    }
  }
  return u;
}

bool huckelTest(const OrderedRing& ring, HuckelMemo* memo) {
  if (ring.atoms.size() < 5 || ring.atoms.size() > 16) return false;
  int sum = 0;
  for (Atom* atom : ring.atoms) {
    if (atom->getBonds().size() > 4) return false;
    // A saturated centre (four sigma bonds, hydrogens counted) with nothing for the p orbital,
    // a ring CH2 say, breaks the cycle of overlapping p orbitals: the ring is not conjugated
    // around, whatever its other atoms add up to.
    const bool allSingle =
        std::all_of(atom->getBonds().begin(), atom->getBonds().end(),
                    [](const Bond* bond) { return bond->getType() == SINGLEBOND; });
    if (allSingle &&
        static_cast<int>(atom->getBonds().size()) + atom->countMissingHydrogens() >= 4 &&
        getPiElectrons(atom) == 0)
      return false;
    for (const Bond* bond : atom->getBonds()) {
      if (bond->getType() == TRIPLEBOND) return false;
      if (bond->getType() != DOUBLEBOND) continue;
      Atom* partner = bond->getOtherAtom(atom);
      if (ring.holds(partner)) continue;
      // An exocyclic double bond inside a larger fused system: judge the fused ring.
      bool tested = false;
      if (Chain* chain = atom->getChain()) {
        const RingList& rings = chain->getRings();
        for (const std::uint32_t place : chain->getRingPlaces(atom)) {
          const AtomSet& other = *rings[place];
          if (!other.count(partner) || ring.sameAs(other) || other.size() <= 4) continue;
          tested = true;
          // A fusion of more than sixteen atoms fails the size test before anything else.
          std::size_t shared = 0;
          for (Atom* x : other) shared += ring.holds(x);
          if (ring.atoms.size() + other.size() - shared > 16) continue;
          OrderedRing fused = unite(ring, ordered(other));
          bool aromatic = false;
          if (!memo) {
            aromatic = huckelTest(fused, nullptr);
          } else if (const auto known = memo->find(fused.atoms); known != memo->end()) {
            aromatic = known->second;
          } else {
            aromatic = huckelTest(fused, memo);
            memo->emplace(std::move(fused.atoms), aromatic);
          }
          if (aromatic) return true;
        }
      }
      // Unless a fused ring was judged, a partner without lone pairs (an exocyclic C=C) makes the
      // ring non-aromatic; one with them (a carbonyl's O) takes an electron off the count.
      if (!tested && !hasLonePair(partner)) return false;
      --sum;
    }
    sum += getPiElectrons(atom);
  }
  if (sum <= 5) return false;
  const double x = (sum - 2) / 4.0;
  // 4n + 2 pi electrons, n from 1 to 5.
  return x <= 5 && std::fabs(x - std::round(x)) <= 1e-16;
}

}  // namespace

bool isHuckelAromatic(const AtomSet* ring, HuckelMemo* memo) {
  if (!ring || ring->size() < 5 || ring->size() > 16) return false;
  return huckelTest(ordered(*ring), memo);
}

}  // namespace conformer::model
