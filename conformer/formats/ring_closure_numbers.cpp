#include "conformer/formats/ring_closure_numbers.h"

#include <algorithm>
#include <bitset>

namespace conformer::formats {

unsigned allocateRingNumber(int a, int b, RingClosureSpans& spans) {
  const int low = std::min(a, b), high = std::max(a, b);
  std::bitset<100> taken;
  // A number is taken only while its span overlaps this one, so a ring that closed before
  // this one opens gives its digit back.
  for (const RingClosureSpan& span : spans)
    if (!(span.second < low || high < span.first)) taken.set(span.number % 100);
  for (unsigned n = 1; n < 100; ++n)
    if (!taken.test(n)) {
      spans.push_back({low, high, n});
      return n;
    }
  // More than 99 rings stand open across this span.
  return 0;
}

}  // namespace conformer::formats
