// A number written the way the stream's own formatting would write it (fixed, scientific or
// general with its precision), with digits that never depend on the C locale.
#pragma once

#include <iosfwd>
#include <string>

namespace conformer::formats {

std::string streamNumberText(const std::ostream& out, double value);

}  // namespace conformer::formats
