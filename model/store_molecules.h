// Molecules (bond-connected parts) and groups of the molecule store.
#pragma once

namespace model {

// Numbers the bond-connected molecules into AtomMolecule (from 1, in the order of each
// molecule's lowest atom) and sets nmols.
void SplitIntoMolecules();
// The number of bond-connected molecules.
int CountMolecules();
// Copies AtomMark into AtomWork. When an atom is marked, returns 1 (the marks are the group).
// Otherwise marks the start atom and every atom reached from it over bonds (type 5 skipped)
// without passing the stop atom, and returns 0. MarkedCount is the group's size.
int MarkGroup(int stop, int start);

}  // namespace model
