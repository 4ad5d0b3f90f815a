#include "mainwindow/edit/orientation_commands.h"

#include <vector>

#include "mainwindow/edit/undo_discipline.h"
#include "model/molecule_store.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"

namespace edit {

bool SetDefaultOrientation() {
  BeginEditCommand();
  model::ResetViewFrame();
  return true;
}

void BackToDefaultOrientation() {
  // The view's turn is taken out of the coordinates before the frame is reset.
  model::CalcViewAngles();
  model::UnrotateMolecule();
  model::ResetViewFrame();
}

bool ThreeDifferentAtoms(int p, int q, int r) {
  const int n = model::moleculeAtomCount();
  const auto inside = [n](int a) { return a >= 1 && a <= n; };
  return inside(p) && inside(q) && inside(r) && p != q && q != r && p != r;
}

bool SetDefaultByThreeAtoms(int p, int q, int r) {
  if (!ThreeDifferentAtoms(p, q, r)) return false;
  BeginEditCommand();
  model::MoleculeStore& s = model::Store();
  model::OrientByThreeAtoms(p, q, r);
  const double ax = s.ViewAngleX, ay = s.ViewAngleY, az = s.ViewAngleZ;
  // One axis at a time, z first: the view frame turns with the atoms.
  const double steps[3][3] = {{0, 0, -az}, {0, -ay, 0}, {-ax, 0, 0}};
  for (const auto& step : steps) {
    s.ViewAngleX = step[0];
    s.ViewAngleY = step[1];
    s.ViewAngleZ = step[2];
    model::RotateMoleculeToView(0);
  }
  model::ResetViewFrame();
  model::MoveAtomToOrigin(p);
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  return true;
}

bool SetOriginAtAtom(int atom) {
  if (atom < 1 || atom > model::Store().AtomCount) return false;
  BeginEditCommand();
  model::MoveAtomToOrigin(atom);
  return true;
}

bool MirrorImage() {
  BeginEditCommand();
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    // A mirror in the yz plane: x changes sign, and so does every dihedral, kept in 0 .. 360.
    double dihedral = -s.AtomGeo[3][i];
    if (dihedral < 0) dihedral += 360;
    s.AtomGeo[3][i] = dihedral;
    s.AtomX[i] = -s.AtomX[i];
  }
  return true;
}

bool DuplicateEnantiomer(int& before) {
  model::MoleculeStore& s = model::Store();
  before = model::moleculeAtomCount();
  BeginEditCommand();
  // The arrow atoms went with the undo state; cell corners may still follow the molecule.
  const int n = model::moleculeAtomCount();
  const int total = s.AtomCount;
  const int bonds = s.BondCount;
  model::EnsureAtomCapacity(total + n);
  model::EnsureBondCapacity(2 * bonds);
  // The mirror plane stands at x = MoleculeScale, so the copy lies beside the molecule.
  const double plane = s.MoleculeScale;
  for (int i = 1; i <= n; ++i) {
    const int copy = model::addAtom(s.AtomSymbol[i], s.AtomElement[i], 2 * plane - s.AtomX[i],
                                    s.AtomY[i], s.AtomZ[i]);
    s.AtomWork[copy] = s.AtomMark[copy] = 0;
  }
  for (int j = 1; j <= bonds; ++j) {
    const int a = s.BondAtom1[j], b = s.BondAtom2[j];
    // Bonds to the cell corners are not copied.
    if (a > n || b > n) continue;
    model::addBond(a + total, b + total, s.BondType[j]);
  }
  if (total > n) {
    // The copies go right behind the molecule, the corners stay last.
    std::vector<int> map(static_cast<std::size_t>(s.AtomCount + 1));
    for (int i = 1; i <= s.AtomCount; ++i)
      map[static_cast<std::size_t>(i)] = i <= n ? i : i <= total ? i + n : i - total + n;
    model::permuteAtoms(map);
  }
  model::StoreCartesianCopy();
  model::CenterMolecule(0);
  model::RegenerateZmatrix();
  return true;
}

}  // namespace edit
