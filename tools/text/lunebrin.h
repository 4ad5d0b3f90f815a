// lunebrin: copies a file and drops each CR that stands right before an LF.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Size of the blocks the input is read in; a CR LF may straddle two blocks.
inline constexpr std::size_t kLunebrinBlock = 1000;

// Copies `in` to `write` byte for byte, leaving out every CR directly followed by LF.
// Returns how many CRs were dropped. Read errors end the copy like the end of input (ask
// ferror); what `write` throws ends it too.
int StripCrBeforeLf(std::FILE* in, const std::function<void(std::string_view)>& write);

// The whole program: args without the program name; progress goes to `log`, errors to `err`.
// Returns the exit code.
int runLunebrin(const std::vector<std::string>& args, std::FILE* log, std::FILE* err);

}  // namespace text
