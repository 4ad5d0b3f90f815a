// The V3000 tables of the main program's MDL files, read and written by the conformer tools'
// MDL format, so that the suite has one reader and one writer of them.
#pragma once

#include <string>

#include "fileio/molecule_data.h"

namespace registry {

// A record from its header through "M  END" (LF line ends). Throws std::runtime_error with
// the MDL reader's reason for a record it cannot read.
fileio::MoleculeData readMdlV3000Record(const std::string& record);
// The molecule as a record with a V3000 table: title, atoms (Å), formal charges (whole
// charges only, as the V2000 writer keeps them) and bonds ("any" bonds become single: V3000
// as written here has no such type). Ends with "M  END", and "$$$$" for an SD record.
std::string mdlV3000RecordText(const fileio::MoleculeData& m, bool sdRecord);

}  // namespace registry
