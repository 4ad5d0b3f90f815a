// The coverage counters of a libFuzzer target, for a target that runs its code in a child
// process and hands the child's counters back.
#pragma once

#include <cstdint>
#include <span>

namespace platform::fuzz {

// The inline 8-bit counters of the whole program (empty without coverage instrumentation).
std::span<std::uint8_t> counters();

}  // namespace platform::fuzz
