// Functions over rings held as atom sets: bonds within a set, ring-system merging and the
// Hückel aromaticity test.
#pragma once

#include <memory>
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
// What the Hückel test has read while one chain's rings are judged: each atom's bonds as the
// test walks them, each ring in the sets' order, and the verdicts on fused rings, so that a ring
// system judges each fusion of its rings once and reads each atom once.
class HuckelMemo {
 public:
  HuckelMemo();
  ~HuckelMemo();
  HuckelMemo(const HuckelMemo&) = delete;
  HuckelMemo& operator=(const HuckelMemo&) = delete;
  struct Store;
  Store& store() { return *m_store; }

 private:
  std::unique_ptr<Store> m_store;
};
// Rings of 5 to 16 atoms with 4n+2 pi electrons; the test of the default aromaticity model.
bool isHuckelAromatic(const AtomSet* ring, HuckelMemo* memo = nullptr);

}  // namespace conformer::model
