// Tripos MOL2 files through the one reader and writer (molfile/mol2_format.h) with the
// store's element table: the main program's files, its monomer ".xjo" and polymer ".zpq" files.
#pragma once

#include <string>

#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/read_input.h"

namespace fileio {

// One molecule from the current line of `in` (lines before its MOLECULE section are passed
// over); the next molecule's first line is left unread. False at the end of the file before
// a molecule starts. Throws as readMol2File.
[[nodiscard]] bool readMol2Record(LineSource& in, MoleculeData& m);
// The first molecule of the file. The comment records set cell and backbone (hasBackbone
// only when the record is there). Throws model::ParseError (file and line) on a malformed or
// truncated file, model::FileError when it cannot be opened.
MoleculeData readMol2File(const model::ReadInput& input);
// The file text (LF line ends).
std::string mol2Text(const MoleculeData& m);
// The bond type (MoleculeBond::type) of a SYBYL bond type text ("1", "am", "2", "ar", ...).
int mol2BondType(const std::string& text);

// Writes the molecule (atomically); throws model::FileError when it cannot.
void writeMol2File(const MoleculeData& m, const std::string& path);

}  // namespace fileio
