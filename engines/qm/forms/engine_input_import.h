// The window's reads of a MOPAC-style input or a parts file into the main molecule, for the
// polymer builder's first unit.
#pragma once

#include <string>

namespace qm {

// Reads a MOPAC-style input into the main molecule. With the kind "xjy" the file is a parts
// file, and the main window's hidden field no_temp gets its continuation atom ("0" for
// none); any other kind is a MOPAC input (readMopacInput).
void readMOP(const std::string& kind, const std::string& path);

}  // namespace qm
