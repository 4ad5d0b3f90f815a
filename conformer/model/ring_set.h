// Atom sets as the model holds rings and ring systems, and the order in which rings sort.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "conformer/model/handle_order.h"

namespace conformer::model {

class Atom;

// The model's ordered set; atom sets are ordered as the atoms were made (handle_order.h).
template <class T, class Compare = std::less<T>>
using Set = std::set<T, Compare>;

using AtomSet = Set<Atom*, std::less<Atom*>>;
// Rings are shared: a chain's rings, its aromatic rings and the molecule's lists may hold
// the same ring.
using RingPtr = std::shared_ptr<AtomSet>;
using RingList = std::vector<RingPtr>;

// Fewer atoms first; rings of one size member by member in the sets' own order. Identical
// sets are not less than each other.
bool ringSetLess(const RingPtr& a, const RingPtr& b);

}  // namespace conformer::model
