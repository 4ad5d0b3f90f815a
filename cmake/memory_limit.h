// Runs a piece of a test in a child process whose heap is held under a limit.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace testing {

enum class LimitedOutcome {
  Returned,   // the work ended normally
  Threw,      // the work threw a std::exception (its text is in the result's message)
  OverLimit,  // the heap would have passed the limit
  Crashed,    // a signal or any other end
};

struct LimitedRun {
  LimitedOutcome outcome = LimitedOutcome::Crashed;
  std::string message;
};

// Runs `work` in a forked child whose memory may not pass `limitBytes`. Without
// AddressSanitizer the child's address space is limited (ulimit -v); ASan reserves terabytes
// of address space for its shadow, so under it the child instead counts the live heap through
// the allocator's hooks and ends the moment an allocation would pass the limit, before the
// memory is touched.
LimitedRun runWithMemoryLimit(std::size_t limitBytes, const std::function<void()>& work);

}  // namespace testing
