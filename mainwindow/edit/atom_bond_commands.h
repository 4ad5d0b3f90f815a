// The store side of the atom and bond commands: lowering a bond, deleting one atom with or
// without new Z-matrix references, the element of a typed symbol and the start of a reorder.
#pragma once

#include <string>
#include <vector>

namespace edit {

enum class BondLowering { NoBond, Lowered, Removed };

// One undo step on the bond of a and b (either order, the first in the list): with
// multiBonds a triple bond becomes double, double aromatic, aromatic single, and a single
// (or ignored) bond goes; without it the bond goes at once. NoBond changes nothing, nor does
// an undo state that could not be saved (model::UndoError).
[[nodiscard]] BondLowering LowerBond(int a, int b, bool multiBonds);

// The atoms after d whose bond, angle or dihedral reference is d, in number order.
std::vector<int> AtomsReferringTo(int d);
// One line per such atom: number, symbol and the three references, single blanks between.
std::vector<std::string> ReferringAtomLines(int d);

// Atom d leaves the molecule while every other atom keeps its Z-matrix: later atoms move
// down by one, references beyond d are lowered, d's bonds go and the others follow their
// atoms. No undo state. Only for an atom no other atom refers to.
void RemoveAtomKeepingZmatrix(int d);
// Atom d leaves the molecule and every atom gets new Z-matrix references from the
// coordinates (oriented by atoms 1, 2 and 3 first); the molecule is recentred. No undo state.
void RemoveAtomRegenerating(int d);

// The bonded neighbours of an atom: those whose symbol is not "h" in any case, and the
// others.
struct Neighbours {
  std::vector<int> heavy;
  std::vector<int> hydrogens;
  int bonds = 0;
};
Neighbours NeighboursOf(int atom);

// The element table's last entry whose symbol is the first two characters of text, trimmed,
// in any case; 0 when none is. Not model::ElementIndexOf, which takes the first entry, only
// the element and bead parts, and answers -1: the atom box has always picked this way.
int ElementIndexOfSymbol(const std::string& text);

// The atom with at least two bonds nearest to the origin (display position; the lowest
// number of equal ones); 0 when no atom has two bonds. Fills AtomWork with the bond counts.
int ReorderStartAtom();

}  // namespace edit
