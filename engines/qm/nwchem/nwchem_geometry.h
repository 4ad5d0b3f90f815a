// The GEOMETRY block of an NWChem deck read as NWChem reads it: units, comments, symmetry-unique
// atoms expanded by the point group, files loaded, Z-matrices, fractional coordinates of a
// periodic system, atom options after the coordinates.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/nwchem_tags.h"
#include "fileio/molecule_data.h"

namespace qm::nwchem {

// One line of a deck and its 1-based number in the file.
struct DeckLine {
  int number = 0;
  std::string text;
};

// The text of a deck line without its comment ("#" to the end of the line).
std::string withoutComment(const std::string& line);

using qm::elementOfNwchemTag;
using qm::nwchemAtomOfTag;

// The molecule of the block whose GEOMETRY line is lines[at], coordinates in Å; `at` is left on
// the line of the block's END. A LOAD line reads the file it names (an XYZ or PDB file, found
// beside the deck at `path`); a SYMMETRY group expands the atoms given to all of them. Throws
// model::ParseError naming `path` (or the loaded file) and the line for what NWChem would refuse
// too and for what this reader does not follow (a space group); model::FileError for a loaded
// file that cannot be read.
fileio::MoleculeData readNwchemGeometry(const std::vector<DeckLine>& lines, std::size_t& at,
                                        const std::string& path);

}  // namespace qm::nwchem
