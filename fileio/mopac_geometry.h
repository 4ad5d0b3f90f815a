// Geometry in the MOPAC input layout: three head lines, then one atom a line, Cartesian
// ("C x 1 y 1 z 1") or internal ("C r 1 a 1 d 1 na nb nc"). MOPAC inputs and archives and
// the parts files are written this way.
#pragma once

#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace fileio {

// A MOPAC input or archive (the geometry after "FINAL GEOMETRY OBTAINED" when present); the
// head lines go to `keywords`. Throws model::ParseError naming file and line on a malformed
// or truncated geometry.
MoleculeData readMopacInputFile(const model::ReadInput& input, std::string& keywords);
// The same on lines already read: the input starts at lines[start]; line numbers in errors
// are counted from lineOffset + 1 for lines[0].
MoleculeData parseMopacInput(const std::string& path, const std::vector<std::string>& lines,
                             std::size_t start, int lineOffset, std::string& keywords);

}  // namespace fileio
