#include "conformer/formats/ring_closure_numbers.h"

#include <algorithm>
#include <bitset>

namespace molecule {

unsigned allocateRingNumber(int a, int b, RingClosureSpans& spans) {
  const int low = std::min(a, b), high = std::max(a, b);
  std::bitset<100> taken;
  for (const RingClosureSpan& span : spans)
    if (!(span.second < low || high < span.first)) taken.set(span.number % 100);
  for (unsigned n = 1; n < 100; ++n)
    if (!taken.test(n)) {
      spans.push_back({low, high, n});
      return n;
    }
  return 0;
}

}  // namespace molecule
