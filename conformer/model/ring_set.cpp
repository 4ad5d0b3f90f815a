/*
 * Orders two rings for sorting; both pointers must be non-null.
 */
#include "conformer/model/ring_set.h"

#include <algorithm>

namespace conformer::model {

bool ringSetLess(const RingPtr& a, const RingPtr& b) {
  if (a->size() != b->size()) return a->size() < b->size();
  // A plain < would compare addresses, not creation order.
  return std::lexicographical_compare(a->begin(), a->end(), b->begin(), b->end(),
                                      std::less<Atom*>());
}

}  // namespace conformer::model
