// Structure checks of the molecule store used by the SDF batch step: formal charges and the
// flatness of a drawing, with their findings passed to the check list.
#pragma once

#include <string>

#include "model/callback_list.h"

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

// The spread (max - min, Å) of the molecule's display z coordinates; 0 for no atoms.
double ZExtent();

}  // namespace model
