// Bonds, bond orders and formal charges of a molecule that carries only elements and
// Cartesian coordinates, perceived from its geometry.
#pragma once

#include <vector>

#include "conformer/model/handle_order.h"

namespace conformer::model {

class Atom;
class Bond;
class Molecule;

// Replaces every bond of the molecule by those its geometry implies (positions in Å,
// explicit hydrogens assumed), decides single, double and triple bonds, and sets formal
// charges; charges present on entry are kept unless a clean-up rule touches them as a
// neighbour. With `pairedChargesOnly` a negative charge stays only on an atom next to a
// positive one (as in protein files); otherwise two neighbouring negative atoms are joined
// by one more bond order. Atoms at non-finite or absurdly large positions get no bonds.
// Leaves hybridization hints in the molecule's cache: 4 for atoms ruled out of multiple
// bonds, 6 for the ends of triple bonds decided by length, 7 for the rest. Null does nothing.
void perceiveBondsAndCharges(Molecule* molecule, bool pairedChargesOnly);

// The pieces of the perception, exposed for its tests.
// 0 to 3: how many directions the atom and the given neighbours span (fewer than two
// neighbours give their count).
int neighbourhoodDimension(const Atom* atom, const std::vector<Atom*>& candidates);
// How many neighbours an atom of this element may keep for a neighbourhood dimension.
int maxNeighboursForDimension(int dimension, int element);
// The single-bond length of the bond's element pair, in pm.
int referenceSingleBondLength(const Bond* bond);
int referenceSingleBondLength(int elementA, int elementB);
// How strongly the atom wants a double bond; -200 means not at all.
int doubleBondPreference(const Atom* atom);
// The matching weight of a double bond between A and B (joined directly or through a chain).
int doubleBondWeight(const Atom* a, const Atom* b);
// Sets the bonds along a chain of atoms: all double, or triple and single alternating from
// the first atom; then the last atom's next open bond gets the type that continues it.
void assignChainBonds(bool allDouble, const std::vector<Atom*>& chain);

}  // namespace conformer::model
