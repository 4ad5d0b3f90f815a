// The V3000 tables of the main program's MDL files, written by the conformer tools' MDL format,
// so that the suite has one writer of them.
#pragma once

#include <string>

#include "fileio/molecule_data.h"

namespace registry {

// The molecule as a record with a V3000 table: title, atoms (Å), formal charges (whole
// charges only, as the V2000 writer keeps them) and bonds ("any" bonds become single: V3000
// as written here has no such type). Ends with "M  END", and "$$$$" for an SD record.
std::string mdlV3000RecordText(const fileio::MoleculeData& m, bool sdRecord);

}  // namespace registry
