// Lines of a stream whose reader keeps its position between reads (the conformer generator's
// record readers), and of a text in memory: LF, CR LF and CR end lines alike.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The next line without its end; a last line without an end still counts. False when the
// stream ends before any character, or was not good on entry.
bool StreamLine(std::istream& in, std::string& line);

// The lines of a text ending in CR LF, LF or CR, without their ends; views into text.
std::vector<std::string_view> SplitLineViews(std::string_view text);

}  // namespace model
