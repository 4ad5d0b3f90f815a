#include "crystal/pointgroup/forms/main_molecule_atoms.h"

#include <cstdint>

#include "crystal/builder/bridge.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"

namespace crystal::pointgroup {

void AtomsToMainMolecule(const model::TGroup<model::TAtom>& atoms, bool recentre,
                         const model::TAtomParam& param) {
  auto& s = model::Store();
  const builder::GroupMolecule g = builder::GroupToMolecule(
      atoms, recentre, param, {s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ});
  const int n = static_cast<int>(g.molecule.atoms.size());
  const int bonds = static_cast<int>(g.molecule.bonds.size());
  // Room first, so the loops below fill the store's 1-based arrays in place.
  model::EnsureAtomCapacity(n);
  model::EnsureBondCapacity(bonds);
  if (recentre) {
    s.CentreX = g.centre.x;
    s.CentreY = g.centre.y;
    s.CentreZ = g.centre.z;
  }
  for (int k = 1; k <= n; ++k) {
    const fileio::MoleculeAtom& a = g.molecule.atoms[static_cast<std::size_t>(k - 1)];
    s.AtomElement[k] = a.element;
    s.AtomSymbol[k] = a.symbol;
    s.AtomX[k] = a.x;
    s.AtomY[k] = a.y;
    s.AtomZ[k] = a.z;
  }
  model::WriteDebugLog(g.log);
  s.BondCount = bonds;
  for (int k = 1; k <= bonds; ++k) {
    const fileio::MoleculeBond& b = g.molecule.bonds[static_cast<std::size_t>(k - 1)];
    s.BondAtom1[k] = b.atom1;
    s.BondAtom2[k] = b.atom2;
    s.BondType[k] = static_cast<std::int8_t>(b.type);
  }
  // The count goes last, once every entry it covers is filled.
  s.AtomCount = n;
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
