#include "crystal/pointgroup/forms/main_molecule_atoms.h"

#include "crystal/builder/bridge.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/store_main_molecule.h"
#include "model/view_frame.h"

namespace crystal::pointgroup {

void AtomsToMainMolecule(const model::TGroup<model::TAtom>& atoms, bool recentre,
                         const model::TAtomParam& param) {
  auto& s = model::Store();
  builder::GroupMolecule g =
      builder::GroupToMolecule(atoms, recentre, param, {s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ});
  // The symmetrised group may hold other atoms than the molecule had: it is stored whole, as a
  // read stores one, so no charge, residue, flag or Z-matrix field of the atoms before stays on
  // the atoms that take their numbers. The molecule keeps its title, charge and cell; whether
  // it is saved is the caller's edit step's.
  g.molecule.title = s.MolTitle;
  g.molecule.charge = s.MolCharge;
  g.molecule.cell = model::cellFromStore();
  const int changed = s.MoleculeChanged;
  // The view's centre is the group's when it was recentred, else the one before.
  const model::TVector3 centre =
      recentre ? g.centre : model::TVector3{s.CentreX, s.CentreY, s.CentreZ};
  model::storeMolecule(g.molecule);
  s.MoleculeChanged = changed;
  s.CentreX = centre.x;
  s.CentreY = centre.y;
  s.CentreZ = centre.z;
  model::WriteDebugLog(g.log);
}

void MainMoleculeToAtoms(model::TGroup<model::TAtom>& atoms) {
  const auto& s = model::Store();
  atoms.DeleteAll();
  for (int i = 1; i <= s.AtomCount; ++i)
    atoms.Add(model::TAtom::Create(s.AtomElement[i], s.AtomX[i], s.AtomY[i], s.AtomZ[i]));
}

model::TVector3 GetMoleculeCentre() {
  model::CalcViewAngles();
  const auto& s = model::Store();
  return {s.CentreX, s.CentreY, s.CentreZ};
}

}  // namespace crystal::pointgroup
