// PDB files: the one reader and writer of ATOM and HETATM records with their residue fields,
// TER, ENDMDL and CONECT.
#pragma once

#include <string>
#include <vector>

#include "model/molecule_data.h"
#include "model/read_input.h"
#include "molfile/element_names.h"

namespace molfile {

// The first model of the file (up to ENDMDL or END), or the `model`-th (1-based, counted by
// the ENDMDL records before it; a file with fewer is refused at its end). Bonds come from
// CONECT records (a repeated pair raises the bond order, as programs write double bonds);
// hasResidues is set. Throws model::ParseError on a malformed record, model::FileError when
// it cannot be opened. `atomLines`, when given, gets the line of the file each atom stands on,
// for tools that rewrite the file's own records.
model::MoleculeData readPdbFile(const model::ReadInput& input, const ElementNames& names,
                                std::vector<int>* atomLines = nullptr, int model = 1);
std::string pdbText(const model::MoleculeData& m, const ElementNames& names);

}  // namespace molfile
