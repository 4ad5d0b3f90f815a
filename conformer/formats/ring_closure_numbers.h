// Ring-closure numbers for line notations that number their ring bonds (SMILES, SMARTS).
#pragma once

#include <vector>

namespace conformer::formats {

// One numbered ring closure: from output position `first` to `second`.
struct RingClosureSpan {
  int first = 0;
  int second = 0;
  unsigned number = 0;
};
using RingClosureSpans = std::vector<RingClosureSpan>;

// The lowest number from 1 to 99 that no recorded closure overlapping [a, b] holds; the
// closure is recorded with it. Two spans overlap unless one ends strictly before the other
// begins, so a number is not reused at the atom that closes its ring. 0, with nothing
// recorded, when all 99 are taken.
unsigned allocateRingNumber(int a, int b, RingClosureSpans& spans);

}  // namespace conformer::formats
