// A CIF as the main program opens it: the atoms of one unit cell with the cell as the
// periodic MD cell.
#pragma once

#include <string>

#include "fileio/molecule_data.h"

namespace crystal::builder {

// The unit cell's sites (Cartesian, Å; the far-face images left out) and the cell with all
// three axes periodic. Throws model::FileError and model::ParseError as ReadCIF does, naming
// the file and line.
fileio::MoleculeData ReadCIFMolecule(const std::string& path);

}  // namespace crystal::builder
