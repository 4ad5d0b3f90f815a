// Structure checks of the molecule store used by the SDF batch step: formal charges and the
// flatness of a drawing, with their findings passed to the check list. They change the
// window's molecule, so they are the window's; the names keep the namespace their callers in
// the animation window use.
#pragma once

#include <string>

#include "model/callback_list.h"
#include "model/formal_charge.h"

namespace model {

// The animation window's check list: each finding is one line of text. Nothing listens in
// batch mode, so the findings are simply dropped there.
CallbackList<const std::string&>& checkHandlers();

// The molecule's total formal charge from its bonds: a bond of type 2 counts 2, type 3
// counts 3 and type 5 nothing; atoms with an aromatic bond (type 4) get no charge. Four bonds to N
// or P, and three to O or S, give +1; two to N, one to O or S, and none to a lone halogen give -1.
// Hydrogens are expected to be present. Reports "formal charge " + the charge (signed) + " at " +
// the atom label + atom number for every charged atom, and returns the sum.
int CalcFormalCharge();
// A flat drawing's CF3 groups made three-dimensional: every carbon bonded to three terminal
// fluorines and one other atom gets its fluorines at the tetrahedral angle (109.47 degrees)
// from that atom, at their old distances, one of them in the plane of the drawing (xy of the
// display coordinates). Reports "CF3 group fixed at " + label + number; returns the count.
int FixCF3Groups();
// The same for sulfonyl groups: a sulphur with two terminal oxygens and two other neighbours
// gets the oxygens above and below the plane of those two, at the tetrahedral angle between
// them. Reports "SO2 group fixed at " + label + number; returns the count.
int FixSO2Groups();

// A flat drawing's saturated ring carbons made three-dimensional: a carbon with four single
// bonds, two of them to atoms of a ring through it and two to terminal atoms, gets the two
// terminal atoms above and below the plane of its ring neighbours, in the plane that bisects
// them, at the tetrahedral angle and their old distances. Carbons whose substituents are
// not both terminal are left as drawn (their configuration cannot be told from a flat
// drawing). Reports "ring carbon fixed at " + label + number; returns the count.
int FixRingCarbons();
// Amide groups O=C-N-C made planar: when the C-N bond is a single bond outside any ring and
// the nitrogen has three bonds, the nitrogen's side of the molecule is turned about the C-N
// bond so that the dihedral O=C-N-X (X the nitrogen's first other non-hydrogen neighbour,
// else its first other neighbour) becomes 0 or 180 degrees, whichever is nearer; bond
// lengths and angles stay. Groups already within 1 degree are left. Reports "OCNC group
// fixed at " + label + number of the nitrogen; returns the count.
int FixOCNCGroups();
// Scales the molecule about its geometric centre so that its mean bond length equals the
// mean of the bond lengths the covalent radii give (sums of the radii; a double bond 0.87,
// a triple 0.78, an aromatic 0.91 of that), for drawings made at another scale. Bonds of
// type 5 and bonds to atoms without a covalent radius do not count. Returns the factor
// applied; 1 (nothing changed) without such bonds or for coinciding bond atoms.
double ScaleToBondLength();

// The spread (max - min, Å) of the molecule's display z coordinates; 0 for no atoms.
double ZExtent();

}  // namespace model
