// Hydrogens of the molecule store: completing a heavy-atom skeleton and removing hydrogens.
#pragma once

namespace model {

// Gives every heavy atom the hydrogens its valence still lacks (C 4, N 3, O and S 2, P and B
// 3, Si 4, halogens 1; a double bond counts 2, a triple 3, an aromatic bond 1.5), placed
// tetrahedrally, trigonally (next to a double or aromatic bond) or linearly (next to a
// triple bond) at the sum of the covalent radii, and bonded. One undo step. Returns the
// number added; an undo state that could not be saved throws UndoError (nothing is changed
// then), as for every routine here.
[[nodiscard]] int AddHydrogensAll();
// Deletes every hydrogen (element 1) and its bonds. One undo step; returns true (UndoError, nothing
// changed, when the undo state could not be saved).
[[nodiscard]] bool DeleteHydrogens();

// The placing routines for the selected atom (CurAtomIndex + 1) of the Add Hydrogens
// commands. Each is one undo step, adds its hydrogens at the sum of the covalent radii with
// Z-matrix references to the atom and its neighbours (flags "1"; in PDB mode the atom's
// residue texts and the name "H"), bonds them and sets MoleculeChanged. They return the
// number added: 0 for no selected atom or no free direction. The callers choose the routine by
// element and neighbour count. One hydrogen, placed for the atom's bonds (linear beside a triple
// bond, trigonal beside a double or aromatic one, else tetrahedral).
[[nodiscard]] int N1AtomH1_C();
// An NH2 (two) or NH3 (three) on a nitrogen with one neighbour, tetrahedral.
[[nodiscard]] int addn1h2();
[[nodiscard]] int addn1h3();
// Two hydrogens of a trigonal centre with one neighbour (=CH2, in the plane of the
// neighbour's own substituents).
[[nodiscard]] int AddTwoHydrogensToC1();
// Two hydrogens of a tetrahedral centre with two neighbours (-CH2-).
[[nodiscard]] int AddTwoHydrogensToC2();
// A methyl's three hydrogens on a centre with one neighbour, staggered.
[[nodiscard]] int AddThreeHydrogensToC1();
// The Adjust Coords. tidy-up: every hydrogen bonded to exactly one atom is moved along its
// bond to the sum of the covalent radii. One undo step; the number moved.
[[nodiscard]] int AdjustStructure();

}  // namespace model
