// The pseudo-random generator of the polymer tools: the classic 32-bit linear congruential
// generator of the original platform's run-time library, so that a seed gives the same
// structure on every machine.
#pragma once

#include <cstdint>

namespace polymer {

class RandomGenerator {
 public:
  explicit RandomGenerator(int32_t seed = 0) { reseed(seed); }
  void reseed(int32_t seed) { m_state = static_cast<uint32_t>(seed); }

  // 0 … 32767.
  int draw() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFFu);
  }
  // draw / 32767.0: 0 … 1, both ends included.
  double fraction() { return draw() / 32767.0; }

 private:
  uint32_t m_state = 0;
};

}  // namespace polymer
