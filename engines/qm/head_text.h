// Cutting the lines of an engine input's head, which come with CR LF from the keyword text
// and with LF alone from files.
#pragma once

#include <string>

namespace qm {

// Cuts the first line off the text (its CR LF or LF dropped); the whole text when it has no
// line end.
std::string cutHeadLine(std::string& text);

}  // namespace qm
