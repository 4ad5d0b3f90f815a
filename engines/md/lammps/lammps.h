// TLammps: the LAMMPS front end's operations on the main molecule, and the reader row the
// format table installs for LAMMPS data files.
#pragma once

#include <string>

#include "fileio/format_registry.h"

namespace lammps {

// A data file as a molecule with its cell: positions from the box's low corner, a cuboid
// periodic cell of the box's edges, the charges of the "charge" style, bonds of type 1. Throws
// model::ParseError naming the file and line, model::FileError when it cannot be read.
fileio::FormatReadResult lammpsDataReadResult(const std::string& path);

struct TLammps {
  // Loads CurrentFile into the main molecule and the MD cell.
  static void ReadDataFile();
};

}  // namespace lammps
