// Placing substituents and hydrogens, neutralising charges and measuring the spread of
// coordinates.
#pragma once

#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/ring_set.h"

namespace conformer::model {

class Atom;
class Molecule;

// Where a new substituent of `atom` goes at `length` (the coordinates' unit) for the
// hybridization code, from the atom's first neighbours in bond order. False, writing
// nothing, for a null atom, a non-finite position or length, a length not above 0, or an
// sp3-type centre that already has four bonds.
bool placeSubstituent(const Atom* atom, int hybridization, double length, Coordinate& position);
bool placeSubstituent(const Atom* atom, double length, Coordinate& position);
// Adds and places the hydrogens the octet rule says the atom lacks, named "H" and a number.
// A negative or non-finite length takes the tabulated single-bond length.
void addMissingHydrogens(Atom* atom, double length);
// Adds hydrogens to an anion or removes hydrogen (or dummy) neighbours from a cation until
// its formal charge is 0 or nothing is left to remove.
void neutralizeAtom(Atom* atom, double length);
void neutralize(Molecule* molecule);
// 0 to 3: how many eigenvalues of the summed scatter matrix of the positions exceed
// `tolerance` (Å²); 0 for fewer than two atoms or non-finite positions.
int getCoordinateDimensionality(const Molecule* molecule, double tolerance);
// The atoms reached from `start` without crossing to `across`; empty unless the two are
// bonded by a bond outside rings in one chain.
AtomSet getAtomsBeyondBond(const Atom* start, const Atom* across);
// Sum of the element numbers minus the total formal charge.
int getElectronCount(const Molecule* molecule);
// VSEPR shape code 0 to 14 from bonding domains and lone pairs.
int getVseprGeometry(const Atom* atom);

}  // namespace conformer::model
