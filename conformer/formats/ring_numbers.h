// Ring-closure numbers for the line-notation writers.
#pragma once

#include <cstddef>
#include <vector>

namespace molecule {

// A ring closure written from output position `first` to `last` under `number`.
struct RingClosure {
  std::size_t first = 0;
  std::size_t last = 0;
  int number = 0;
};

// The lowest number from 1 to 99 that no closure in `allocated` whose span shares a position
// with a to b holds; the new closure is recorded under it. 0, with nothing recorded, when
// every number is taken.
int allocateRingNumber(std::size_t a, std::size_t b, std::vector<RingClosure>& allocated);

}  // namespace molecule
