// Parts files (".xjy"): the substituent groups of the program folder, kept as MOPAC-style
// inputs. Atom 1 stands for the molecule atom the group is bonded to, atom 2 is the group's
// own first atom; the coordinates (Å) are in the group's frame: atom 1 at the origin, atom 2
// on +x, the molecule's side +y. A head word "NEXT=f" names atom f as the continuation atom,
// where a polymer chain grows on.
#pragma once

#include <string>

#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace fileio {

struct PartsGroup {
  MoleculeData molecule;
  int continuation = 0;  // 0: none; else 3 .. atom count
};

// Throws model::ParseError for a malformed file, a group of fewer than two atoms or a
// continuation atom that is not one of the group's new atoms (3 .. atom count).
PartsGroup readPartsFile(const model::ReadInput& input);
// Writes the group as a parts file (Cartesian lines), atomically; throws model::FileError.
void writePartsFile(const std::string& path, const MoleculeData& group, int continuation);

}  // namespace fileio
