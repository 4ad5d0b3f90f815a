// The store side of the orientation, origin and mirror-image commands. Each command that
// takes an undo state pushes it before it changes anything and throws model::UndoError,
// leaving the molecule as it was, when the state could not be saved; false is a refusal.
#pragma once

namespace edit {

// The current orientation becomes the default one (the view frame is reset); one undo state.
[[nodiscard]] bool SetDefaultOrientation();
// Turns the molecule back into the default orientation; no undo state.
void BackToDefaultOrientation();
// Atoms p, q, r (three different atoms of the molecule) name the new default orientation: p
// at the origin, q on the +x axis, r in the xy-plane; one undo state.
[[nodiscard]] bool SetDefaultByThreeAtoms(int p, int q, int r);
// True when p, q and r are three different atoms of the molecule.
bool ThreeDifferentAtoms(int p, int q, int r);
// The whole molecule is shifted so that the atom lies at the origin; one undo state.
[[nodiscard]] bool SetOriginAtAtom(int atom);
// Mirrors the molecule at the yz-plane of the view (display x negated) and negates every
// dihedral of the Z-matrix, kept within 0 .. 360; one undo state.
[[nodiscard]] bool MirrorImage();
// Appends the mirror image of the molecule at the plane x = MoleculeScale, bonded like the
// original with the same bond types; appended cell corners stay the last atoms. Then the
// molecule is recentred and its Z-matrix regenerated; one undo state. Returns the number of
// atoms of the molecule before the command in `before`.
[[nodiscard]] bool DuplicateEnantiomer(int& before);

}  // namespace edit
