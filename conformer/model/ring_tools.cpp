#include "conformer/model/ring_tools.h"

#include <algorithm>
#include <cmath>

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
  // From the back: once set i is done, it and every later set are pairwise disjoint, so one
  // pass merges every chain of shared atoms.
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(rings.size()) - 2; i >= 0; --i) {
    for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(rings.size()) - 1; j > i; --j) {
      if (rings[i] == rings[j]) continue;
      const AtomSet& later = *rings[j];
      const bool shares = std::any_of(rings[i]->begin(), rings[i]->end(),
                                      [&](Atom* a) { return later.count(a) != 0; });
      if (!shares) continue;
      rings[i]->insert(later.begin(), later.end());
      rings.erase(rings.begin() + j);
    }
  }
  std::stable_sort(rings.begin(), rings.end(),
                   [](const RingPtr& a, const RingPtr& b) { return a->size() < b->size(); });
}

bool isHuckelAromatic(const AtomSet* ring) {
  if (!ring || ring->size() < 5 || ring->size() > 16) return false;
  int sum = 0;
  for (Atom* atom : *ring) {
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
      if (ring->count(partner)) continue;
      // An exocyclic double bond inside a larger fused system: judge the fused ring.
      RingList shared;
      if (atom->getChain()) atom->getChain()->inSameRing(atom, partner, &shared);
      bool tested = false;
      for (const RingPtr& other : shared) {
        if (*other == *ring || other->size() <= 4) continue;
        AtomSet fused = *ring;
        fused.insert(other->begin(), other->end());
        if (isHuckelAromatic(&fused)) return true;
        tested = true;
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

}  // namespace conformer::model
