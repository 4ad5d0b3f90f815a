// PDB files through the one reader and writer (molfile/pdb_format.h) with the store's element
// table.
#pragma once

#include <string>

#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace fileio {

// The first model of the file (up to ENDMDL or END). Bonds come from CONECT records (a
// repeated pair raises the bond order, as programs write double bonds); hasResidues is set.
// Throws model::ParseError on a malformed record, model::FileError when it cannot be opened.
MoleculeData readPdbFile(const model::ReadInput& input, int model = 1);
std::string pdbText(const MoleculeData& m);

// Writes the molecule (atomically); throws model::FileError when it cannot.
void writePdbFile(const MoleculeData& m, const std::string& path);

}  // namespace fileio
