// XYZ files: the atom count, a title line and one "symbol x y z" line per atom (Å): the one
// reader and writer of the main program's XYZ files.
#pragma once

#include <string>

#include "model/molecule_data.h"
#include "model/read_input.h"
#include "molfile/element_names.h"

namespace molfile {

// The first frame; a symbol may also be an atomic number (below `elementCount`, the size of
// the caller's element table). Throws model::ParseError on a malformed or truncated frame.
model::MoleculeData readXyzFile(const model::ReadInput& input, const ElementNames& names,
                                int elementCount);
std::string xyzText(const model::MoleculeData& m, const ElementNames& names);

}  // namespace molfile
