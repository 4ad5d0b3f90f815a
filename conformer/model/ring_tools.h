// Functions over rings held as atom sets: bonds within a set, ring-system merging and the
// Hückel aromaticity test.
#pragma once

#include <map>
#include <vector>

#include "conformer/model/handle_order.h"
#include "conformer/model/ring_set.h"

namespace conformer::model {

class Bond;

// Empties `bonds`, then adds every bond joining two atoms of `atoms`.
void getBondsWithin(const AtomSet& atoms, Set<Bond*>& bonds);
// Unites every two sets that share an atom (the later into the earlier), then sorts the
// list by size, smallest first.
void mergeRingSystems(RingList& rings);
// The verdicts on fused rings already judged while one chain's rings are, so that a ring system
// judges each fusion of its rings once.
using HuckelMemo = std::map<std::vector<Atom*>, bool>;
// Rings of 5 to 16 atoms with 4n+2 pi electrons; the test of the default aromaticity model.
bool isHuckelAromatic(const AtomSet* ring, HuckelMemo* memo = nullptr);

}  // namespace conformer::model
