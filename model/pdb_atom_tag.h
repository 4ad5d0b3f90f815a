// What a PDB or mmCIF atom record says of an atom beyond its residue number, residue name and
// atom name: kept as the file gave it, so a structure written back has its chains intact.
#pragma once

#include <cstdint>
#include <string>

#include "model/short_text.h"

namespace model {

// Eight bytes a text (model/short_text.h): the store holds one of these for every atom.
struct PdbAtomTag {
  // The chain identifier as written; mmCIF's may be longer than PDB's one column.
  ShortText chain;
  // The residue insertion code ("" for none).
  ShortText insertion;
  // The alternate location as written ("" for none). A and B are also shown as the residue
  // field's "A_"/"B_" prefix, which the PDB editor strips once they are resolved.
  ShortText altLoc;
  // The record the file gave: 0 none (a writer decides), 1 ATOM, 2 HETATM.
  std::uint8_t record = 0;
  // Occupancy and temperature factor as written (a plain decimal, "" for none), and the
  // segment identifier: a refinement's results, which a structure written back must keep.
  ShortText occupancy;
  ShortText bFactor;
  ShortText segment;
  // The chain ends after this atom: a TER record, a change of chain or a gap in the residue
  // numbers followed it in the file, and a writer ends the chain there again.
  bool chainEnds = false;

  friend bool operator==(const PdbAtomTag&, const PdbAtomTag&) = default;
};

// The residue name as the file gave it, without the "A_"/"B_" mark of an alternate location
// not yet resolved: formats with no alternate-location column get the name alone.
inline std::string ResidueNameWithoutAltLoc(const std::string& field) {
  if (field.size() > 2 && (field[0] == 'A' || field[0] == 'B') && field[1] == '_')
    return field.substr(2);
  return field;
}

}  // namespace model
