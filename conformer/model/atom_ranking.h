// Dense ranking of atoms by 64-bit values, the step the symmetry classes iterate.
#pragma once

#include <cstdint>
#include <map>

#include "conformer/model/handle_order.h"
#include "conformer/model/ring_set.h"

namespace conformer::model {

class Atom;
class Molecule;

using AtomValueMap = std::map<Atom*, std::int64_t>;

// Writes for every atom of `values` the dense rank (from 1) of its value into `ranks`,
// ascending or descending; other entries of `ranks` stay. Returns the number of distinct
// values.
int rankAtoms(const AtomValueMap& values, AtomValueMap& ranks, bool ascending);
// Numbers the distinct (rank, product) pairs densely from 1 in ascending order and writes
// each atom's number into `refined`, whose other entries stay; returns the count. An empty
// rank map empties `refined` and gives 0.
int refineAtomRanks(const AtomValueMap& ranks, const AtomValueMap& products, AtomValueMap& refined);

// What tells an atom apart that its invariant leaves out: the formal charge and the isotope as
// given (the invariant counts natural and mass 1 alike); with `asWritten` also what a SMILES
// text shows of the atom beyond those: its aromaticity, radical electrons and atom map number.
// The key for RankRefinementInput::tieKey.
std::int64_t atomTieKey(const Atom& atom, bool asWritten);

// Whether two atoms, possibly of different molecules, have equal symmetry classes in their
// molecules; false for null, true for one atom twice.
bool haveSameSymmetryClass(Atom* a, Atom* b);
// All rings of the molecule ordered by their sorted lists of atom classes.
void orderRingsBySymmetry(Molecule* molecule, RingList& rings);

}  // namespace conformer::model
