// Compiled without coverage instrumentation: an instrumented file that names the counter
// section's bounds makes the compiler rename its own references to them, and libFuzzer then
// finds no counters at all.
#include "platform/fuzz/coverage_counters.h"

extern "C" {
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
}

namespace platform::fuzz {

std::span<std::uint8_t> counters() {
  if (!__start___sancov_cntrs || !__stop___sancov_cntrs) return {};
  return {__start___sancov_cntrs, __stop___sancov_cntrs};
}

}  // namespace platform::fuzz
