// The GAMESS input reader; the writer is SaveMOP with the kind "inp".
#pragma once

#include <string>

#include "fileio/format_registry.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"

namespace qm {

// A GAMESS input: the molecule of its $DATA group (title, symmetry C1, Cartesian atom lines
// "name charge x y z", in bohr when $CONTRL has UNITS=BOHR); every other $ group goes to
// `keywords` (CR LF after each line). Throws model::ParseError for a missing or malformed
// $DATA group, for another symmetry than C1 (whose inputs list only the unique atoms) and
// for Z-matrix coordinates.
fileio::MoleculeData readGamessInputFile(const std::string& path, std::string& keywords);
// The same from the current line of `in` to the end of the file.
fileio::MoleculeData readGamessInput(fileio::LineSource& in, std::string& keywords);
inline constexpr double kBohrInAngstrom = 0.529177210903;
// The input read whole; its commit puts the $ groups into KeywordText.
fileio::FormatReadResult gamessInputResult(const std::string& path);
// Into the main molecule: the $ groups into KeywordText, the title into MolTitle.
void ReadGamessInput(const std::string& path);

}  // namespace qm
