// Hydrogens of the molecule store: completing a heavy-atom skeleton and removing hydrogens.
#pragma once

namespace model {

// Gives every heavy atom the hydrogens its valence still lacks (C 4, N 3, O and S 2, P and B
// 3, Si 4, halogens 1; a double bond counts 2, a triple 3, an aromatic bond 1.5), placed
// tetrahedrally, trigonally (next to a double or aromatic bond) or linearly (next to a
// triple bond) at the sum of the covalent radii, and bonded. One undo step. Returns the
// number added, or -1 when the undo state could not be saved (nothing is changed then).
[[nodiscard]] int AddHydrogensAll();
// Deletes every hydrogen (element 1) and its bonds. One undo step; false when the undo state
// could not be saved (nothing is changed then).
[[nodiscard]] bool DeleteHydrogens();

}  // namespace model
