// Hybridization and electron counts of single atoms, as the ring and aromaticity
// perception and the bond rules use them.
#pragma once

#include <cstdint>

#include "conformer/model/handle_order.h"

namespace conformer::model {

class Atom;

// 6 at the first triple bond, 5 at the first aromatic-typed bond; then two double bonds
// give 6 and a double bond with fewer than four bonds 5; then, with `allowAromatic` and an
// atom perceived aromatic, 5; else 4. Null gives 7. Nothing is stored.
std::uint8_t perceiveHybridization(const Atom* atom, bool allowAromatic);
// Electrons the atom gives a pi system: 0, 1 or 2.
int getPiElectrons(const Atom* atom);
// Valence electrons minus bond orders minus formal charge above 1.
bool hasLonePair(const Atom* atom);

}  // namespace conformer::model
