// The scene file ("quorva_temp.gld", also ".mld") that the 3D viewer shows.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"

namespace fileio {

// An atom of a frame as the viewer draws it: its shown position (Å) and element index.
struct SceneAtom {
  double x = 0, y = 0, z = 0;
  int element = 0;
};
// A bond of a frame: 1-based atoms and the bond type.
struct SceneBond {
  int atom1 = 0, atom2 = 0, type = 1;
};

// One frame of the atoms and bonds given, written as below; a bond naming a missing atom is
// left out.
void WriteGldFrame(std::ostream& out, const std::vector<SceneAtom>& atoms,
                   const std::vector<SceneBond>& bonds, const std::string& title);

// One frame of the atoms and bonds of `shown` (model::shownMoleculeFromStore gives the main
// molecule's, with the appended cell-corner atoms and their edges): the title (the name of the
// file the molecule came from, in double quotes; "quorvalen" when empty), the atom count,
// "x y z element" per atom (Å), the bond count and "atom1 atom2 type" per bond; a bond naming
// an atom beyond them is left out.
void WriteGldFrame(std::ostream& out, const std::string& title, const MoleculeData& shown);

}  // namespace fileio
