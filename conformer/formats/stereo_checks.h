// Comparing, storing and clearing the specified stereochemistry of a molecule against the
// configuration perceived from its coordinates.
#pragma once

#include <vector>

#include "conformer/model/handle_order.h"

namespace conformer::model {
class Atom;
class Bond;
class Molecule;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

// Perceives again from the current coordinates and lists the specified stereocentres and
// double bonds whose perceived configuration differs; true when none does. An element
// that perception does not find is never reported. Null gives false.
bool checkStereochemistry(Molecule* molecule, std::vector<Atom*>* wrongAtoms = nullptr,
                          std::vector<Bond*>* wrongBonds = nullptr);
// Moves atoms so that the perceived stereochemistry comes closer to the specified one: the
// molecule is mirrored when the stereocentres that no inverter can change call for it, then
// the chains' stereo and pyramid inverters of the wrong elements are applied, locked ones
// too (their locks are restored). Whether it succeeded is for checkStereochemistry to say.
void correctStereochemistry(Molecule* molecule);
// Makes the perceived configuration (where defined) the specified one.
void storeStereochemistry(Molecule* molecule);
// Forgets the specified configuration of every perceived stereo element.
void clearStereochemistry(Molecule* molecule);

}  // namespace conformer::formats
