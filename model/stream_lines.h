// Lines of a stream whose reader keeps its position between reads (the conformer generator's
// record readers): LF, CR LF and CR end lines alike.
#pragma once

#include <iosfwd>
#include <string>

namespace model {

// The next line without its end; a last line without an end still counts. False when the
// stream ends before any character, or was not good on entry.
bool StreamLine(std::istream& in, std::string& line);

}  // namespace model
