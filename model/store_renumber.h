// Renumbering the atoms of the molecule store: exchanging two numbers, reordering from a start
// atom and inserting a dummy atom.
#pragma once

#include <string>

namespace model {

// What an exchange of two numbers came to.
struct Exchange {
  bool done = false;
  // Why nothing changed, for the window to show; empty when done. An undo state that could not
  // be saved throws UndoError instead.
  std::string refusal;
};
// One undo step: atoms a and b exchange their numbers (bonds follow). With holdConnectivity 1
// (the "Hold Connectivity" check) the Z-matrix references are kept, renumbered; when that
// would make an atom refer to a later one, nothing changes and the refusal is "Unable to
// exchange numbers.", as it is for atoms outside the molecule. Otherwise the Z-matrix is
// regenerated.
[[nodiscard]] Exchange ExchangeAtomNumbers(int holdConnectivity, int a, int b);

// Renumbers the molecule from the start atom: atoms nearer over the bonds come first (fewest
// bonds away), atoms at the same bond distance by their distance in space from the start atom
// (Å), then by their old number; atoms not connected to it follow by their distance in space.
// Appended cell-corner and arrow atoms stay at the end. Regenerates the Z-matrix. The caller
// pushes the undo state. Nothing for a start atom outside the molecule (0 among them).
void ReorderAtomsFrom(int start);

// The last atom of the molecule (appended cell-corner and arrow atoms aside) becomes atom
// index + offset; the atoms from there on move up by one. Bonds, residue texts and Z-matrix
// references follow their atoms (the caller regenerates references that now point forward).
// Nothing when index + offset is not an earlier atom.
void MoveLastAtomTo(int index, int offset);
// One undo step: inserts a dummy atom "X" directly behind the selected atom (CurAtomIndex + 1)
// 1 Å from it, at right angles to its first bond, with the selected atom as its bond
// reference; later atoms move up by one and every other atom keeps its Z-matrix references.
// The new atom becomes the selected atom. False (nothing changed) without a selected atom;
// UndoError (nothing changed) when the undo state could not be saved.
[[nodiscard]] bool InsertDummyAtom();

// The element index of the dummy atom "X": its entry in the element table, else the first
// dummy index.
int dummyElement();

}  // namespace model
