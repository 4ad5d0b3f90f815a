// A CIF as the main program opens it: the atoms of one unit cell with the cell as the
// periodic MD cell.
#pragma once

#include <string>

#include "fileio/molecule_data.h"

namespace model {
struct ReadProgress;
}

namespace crystal::builder {

// The unit cell's sites (Cartesian, Å; the far-face images left out) and the cell with all
// three axes periodic. Throws model::FileError and model::ParseError as ReadCIF does, naming
// the file and line. Tells `progress` (not owned, may be null) how far the cell is built and
// throws model::ReadCancelled when it asks to stop.
fileio::MoleculeData ReadCIFMolecule(const std::string& path,
                                     const model::ReadProgress* progress = nullptr);

// The molecule in its MD cell as a P 1 CIF (the interface builder's CIF result; the central
// writer keeps CIF read-only): the cell's lengths and angles and every atom's
// fractional position (labels element + number). Without a cell, or with a flat one, throws
// model::FileError naming the path; an existing file is replaced only by a complete one.
std::string CIFMoleculeText(const fileio::MoleculeData& m, const std::string& path);
// Writes the text to `path` (atomically).
void SaveCIFMolecule(const fileio::MoleculeData& m, const std::string& path);

}  // namespace crystal::builder
