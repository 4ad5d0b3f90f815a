// What a PDB or mmCIF atom record says of an atom beyond its residue number, residue name and
// atom name: kept as the file gave it, so a structure written back has its chains intact.
#pragma once

#include <cstdint>
#include <string>

namespace model {

struct PdbAtomTag {
  // The chain identifier as written; mmCIF's may be longer than PDB's one column.
  std::string chain;
  // The residue insertion code ("" for none).
  std::string insertion;
  // The alternate location as written ("" for none). A and B are also shown as the residue
  // field's "A_"/"B_" prefix, which the PDB editor strips once they are resolved.
  std::string altLoc;
  // The record the file gave: 0 none (a writer decides), 1 ATOM, 2 HETATM.
  std::uint8_t record = 0;

  friend bool operator==(const PdbAtomTag&, const PdbAtomTag&) = default;
};

}  // namespace model
