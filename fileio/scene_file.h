// The scene file ("quorva_temp.gld", also ".mld") that the 3D viewer shows.
#pragma once

#include <ostream>
#include <string>

namespace fileio {

// One frame of the main molecule: the title (the current file's name, in double quotes), the
// atom count, "x y z element" per atom (Å), the bond count and "atom1 atom2 type" per bond.
// The appended cell-corner atoms and their edges are written with the molecule.
void WriteGldFrame(std::ostream& out);
// Writes the main molecule as a scene file of one frame (atomically).
void SaveMLD(const std::string& path);

}  // namespace fileio
