// The store side of the Add Hydrogens commands: which placing routine runs for an atom.
#pragma once

namespace edit {

// The atom's neighbour count as the hydrogen commands see it: its heavy neighbours, or all
// its neighbours when one of them is a hydrogen.
int HydrogenNeighbourCount(int atom);

// Two hydrogens on the atom (Selected Atom (H2)): an NH2 on a nitrogen with one neighbour,
// a trigonal pair on another non-hydrogen with one neighbour, a tetrahedral pair with two.
// Each placing routine takes its own undo state. False when none applies (nothing changed).
bool AddTwoHydrogens(int atom);
// Three hydrogens (Selected Atom (H3)) on a non-hydrogen with one neighbour: an NH3 on a
// nitrogen, a methyl otherwise. False when none applies.
bool AddThreeHydrogens(int atom);

}  // namespace edit
