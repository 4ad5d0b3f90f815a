// The point-group window's side of the main molecule: its atoms as an atom group, the group
// stored back as the molecule, and the view's centre.
#pragma once

#include "model/atom.h"
#include "model/atom_param.h"
#include "model/group.h"
#include "model/vector3.h"

namespace crystal::pointgroup {

// Replaces the main molecule by the group (crystal::builder::GroupToMolecule with the store's
// view angles), stored whole (model::storeMolecule) with the molecule's title, charge, cell and
// MoleculeChanged kept: the centre taken off becomes the store's centre when `recentre`. Takes
// no undo state and redraws nothing (the callers do both). The unturned positions go to the
// debug log.
void AtomsToMainMolecule(const model::TGroup<model::TAtom>& atoms, bool recentre,
                         const model::TAtomParam& param);
// The main molecule's atoms (element and displayed position) into the emptied group.
void MainMoleculeToAtoms(model::TGroup<model::TAtom>& atoms);
// The store's centre after the view angles are refreshed from the view frame.
model::TVector3 GetMoleculeCentre();

}  // namespace crystal::pointgroup
