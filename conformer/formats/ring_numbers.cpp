#include "conformer/formats/ring_numbers.h"

#include <algorithm>
#include <bitset>

namespace molecule {

// Spans that only touch at one atom still overlap: that atom would write both digits, and a
// closing digit followed by the same opening digit is easily misread.
int allocateRingNumber(std::size_t a, std::size_t b, std::vector<RingClosure>& allocated) {
  const std::size_t first = std::min(a, b), last = std::max(a, b);
  std::bitset<100> taken;
  for (const RingClosure& c : allocated)
    if (c.first <= last && first <= c.last && c.number > 0 && c.number < 100)
      taken.set(static_cast<std::size_t>(c.number));
  for (int n = 1; n < 100; ++n)
    if (!taken.test(static_cast<std::size_t>(n))) {
      allocated.push_back({first, last, n});
      return n;
    }
  return 0;
}

}  // namespace molecule
