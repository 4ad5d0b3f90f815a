// XYZ files through the one reader and writer (molfile/xyz_format.h) with the store's element
// table: the atom count, a title line and one "symbol x y z" line per atom (Å).
#pragma once

#include <string>

#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace fileio {

// The first frame; a symbol may also be an atomic number. Throws model::ParseError on a
// malformed or truncated frame.
MoleculeData readXyzFile(const model::ReadInput& input);
std::string xyzText(const MoleculeData& m);
// Writes the molecule (atomically); throws model::FileError when it cannot.
void writeXyzFile(const MoleculeData& m, const std::string& path);

}  // namespace fileio
