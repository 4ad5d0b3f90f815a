// The store side of the partial commands and the Set values: the references a group
// deletion would break, the optimisation flags and the centre of a group, and moving the
// AtomWork group to a typed bond length or angle.
#pragma once

#include <string>

namespace edit {

// The atoms outside the AtomWork group whose bond, angle or dihedral reference lies inside
// it: deleting the group atom by atom would leave them without a reference.
int CountReferencesIntoGroup();

// All three optimisation flags of every AtomWork atom become flag ("0" fixes, "1" frees).
void SetGroupOptimisationFlags(const std::string& flag);

// A dummy atom "X" appended at the mass-weighted centre of the AtomWork group, taking the
// references of the atom before it and the flags "1"; atom 2 then refers to atom 1 so the
// Z-matrix keeps its references, and the internal coordinates are recomputed. Returns the
// new atom's number. No undo state.
int AddDummyAtGroupCentre();

// The AtomWork group moves along the bond b->a so the distance a-b (Å) becomes length, then
// the internal coordinates are recomputed and the molecule recentred. No undo state; a and b
// must be different atoms.
void SetGroupBondLength(int a, int b, double length);
// The AtomWork group turns about the vertex b, in the plane of a, b and c, so the angle
// a-b-c becomes angle (degrees); with a, b and c on one line the turn is about an axis
// normal to the line. Recomputes and recentres as SetGroupBondLength. No undo state.
void SetGroupBondAngle(int a, int b, int c, double angle);

}  // namespace edit
