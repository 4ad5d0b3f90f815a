// Comparing, storing and clearing the specified stereochemistry of a molecule against the
// configuration perceived from its coordinates.
#pragma once

#include <vector>

namespace molecule {

class Atom;
class Bond;
class Molecule;

// Perceives again from the current coordinates and lists the specified stereocentres and
// double bonds whose perceived configuration differs; true when none does. An element
// that perception does not find is never reported. Null gives false.
bool checkStereochemistry(Molecule* molecule, std::vector<Atom*>* wrongAtoms = nullptr,
                          std::vector<Bond*>* wrongBonds = nullptr);
// Makes the perceived configuration (where defined) the specified one.
void storeStereochemistry(Molecule* molecule);
// Forgets the specified configuration of every perceived stereo element.
void clearStereochemistry(Molecule* molecule);

}  // namespace molecule
