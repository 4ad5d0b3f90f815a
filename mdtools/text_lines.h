// Reading a text file of an outside program as lines, quietly (the caller reports).
#pragma once

#include <string>
#include <vector>

namespace mdtools {

// The text's lines without their LF, CR LF or CR ends (no line after a final line end).
std::vector<std::string> splitTextLines(const std::string& text);
// The file's lines as splitTextLines gives them; false, lines untouched, when it cannot be
// read.
[[nodiscard]] bool readTextLines(const std::string& path, std::vector<std::string>& lines);

}  // namespace mdtools
