// NWChem's atom tags: the element a tag names, and the tag an atom is written with.
#pragma once

#include <string>
#include <utility>

#include "fileio/molecule_data.h"

namespace qm {

// The element (index into the element table) and symbol NWChem gives an atom tag: a tag that
// begins with "bq" is a ghost centre, one that begins with "x" and is no element a dummy, any
// other the element its first letters name ("OW" oxygen, "CA" calcium, "Hw" hydrogen); element
// 0 for a tag that names none.
std::pair<int, std::string> elementOfNwchemTag(const std::string& tag);

// An atom of the tag as a deck gives it: its element, and the tag itself as its symbol where
// the tag is more than the element's symbol ("O1", "bq_H", "Hw"), so that the basis, ECP and
// other blocks naming it find it again when the deck is written back.
fileio::MoleculeAtom nwchemAtomOfTag(const std::string& tag);

// The tag an NWChem deck gives `a`: its symbol where NWChem reads that as the atom's element
// (a tag read from a deck), else its element's symbol ("X" for none).
std::string nwchemTagOf(const fileio::MoleculeAtom& a);

}  // namespace qm
