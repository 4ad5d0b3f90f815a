#include "model/store_editing.h"

#include <array>
#include <string>
#include <vector>

#include "model/element_table.h"
#include "model/molecule_data.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/store_bonds.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "model/zmatrix.h"

namespace model {

CallbackList<>& redrawHandlers() {
  static CallbackList<> handlers;
  return handlers;
}

void Redraw() {
  if (SuspendUpdates != 1) redrawHandlers().call();
}

void RegenerateZmatrix() {
  MoleculeStore& s = Store();
  // What was owed is owed afresh: nothing of it needs making first.
  s.ZmatrixOwedFrom = 1;
  s.ZmatrixOwedTo = 0;
  StoreCartesianCopy();
  // The references are chosen afresh, as xyzint does for -1 in atom 2's, when first asked for:
  // a large molecule opened is shown without them.
  oweFreshZmatrix();
  // Every coordinate is marked for optimisation again, except in a PDB, whose flag rows hold
  // residues.
  if (!s.PdbMode)
    for (int row = 1; row <= 3; ++row)
      for (int i = 1; i <= s.AtomCount; ++i) s.AtomFlagText[row][i] = "1";
}

int DeleteMarkedAtoms(int keep) {
  MoleculeStore& s = Store();
  std::vector<int> map(static_cast<std::size_t>(s.AtomCount) + 1, 0);
  int next = 0;
  // The kept atom (the one being edited) survives even when marked, and its new index is returned.
  for (int i = 1; i <= s.AtomCount; ++i)
    if (s.AtomWork[i] != 1 || i == keep) map[static_cast<std::size_t>(i)] = ++next;
  const int kept = keep >= 1 && keep <= s.AtomCount ? map[static_cast<std::size_t>(keep)] : 0;
  compactAtoms(map);
  RegenerateZmatrix();
  CenterMolecule(0);
  s.MoleculeChanged = 1;
  return kept;
}

bool AddOrCycleBond(int a, int b) {
  if (a == b) return true;
  // An undo state that cannot be written stops the edit, so no change is left without its undo
  // step.
  PushUndo(0);
  MoleculeStore& s = Store();
  const int k = FindBond(a, b);
  if (k == 0) {
    addBond(a, b, 1);
  } else {
    // Each call raises the order: single, aromatic, double, triple, then the drawn link (5), and
    // round to single again; a type out of range starts over at single.
    static constexpr int kNext[6] = {1, 4, 3, 5, 2, 1};  // 1->4, 2->3, 3->5, 4->2, 5->1
    s.BondType[k] = static_cast<std::int8_t>(
        kNext[s.BondType[k] >= 1 && s.BondType[k] <= 5 ? s.BondType[k] : 0]);
  }
  s.MoleculeChanged = 1;
  Redraw();
  return true;
}

namespace {

// Two atoms of one residue: the same residue number and name (AtomFlagText rows 1 and 2).
bool sameResidue(int i, int j) {
  const MoleculeStore& s = Store();
  return s.AtomFlagText[1][i] == s.AtomFlagText[1][j] &&
         s.AtomFlagText[2][i] == s.AtomFlagText[2][j];
}

}  // namespace

void MakeBondsByResidue() {
  MoleculeStore& s = Store();
  s.BondCount = 0;
  const int n = moleculeAtomCount();
  for (int start = 1; start <= n;) {
    int end = start;
    while (end + 1 <= n && sameResidue(start, end + 1)) ++end;
    // The list was emptied and the runs are disjoint: no bond of this run exists yet.
    addDistanceBonds(start, end);
    start = end + 1;
  }
  std::vector<int> sulphur;
  for (int i = 1; i <= n; ++i)
    if (s.AtomElement[i] == 16) sulphur.push_back(i);
  // Disulphide bridges join residues, so they are looked for across residues, S to S only.
  const double limit = BondFactor * 2.0 * ElementCovRadius[16];
  for (std::size_t p = 0; p < sulphur.size(); ++p)
    for (std::size_t q = p + 1; q < sulphur.size(); ++q) {
      const int i = sulphur[p], j = sulphur[q];
      if (!sameResidue(i, j) && Distance3D(1, i, j) <= limit && FindBond(i, j) == 0)
        addBond(i, j, 1);
    }
}

void MakeBondsApartFromLoneResidues() {
  MakeBonds(0, 1);
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  const auto lone = [&](int i) {
    // A lone residue (a single-atom run, an ion or water oxygen) gets no bonds at all.
    return (i == 1 || !sameResidue(i - 1, i)) && (i == n || !sameResidue(i, i + 1));
  };
  int kept = 0;
  for (int k = 1; k <= s.BondCount; ++k) {
    if (lone(s.BondAtom1[k]) || lone(s.BondAtom2[k])) continue;
    ++kept;
    s.BondAtom1[kept] = s.BondAtom1[k];
    s.BondAtom2[kept] = s.BondAtom2[k];
    s.BondType[kept] = s.BondType[k];
  }
  s.BondCount = kept;
}

bool SetDihedralOfGroup(int a, int b, int c, double delta) {
  // Atom a only names the dihedral; the AtomWork group already says what moves.
  (void)a;
  PushUndo(0);
  MoleculeStore& s = Store();
  // The group turns about the b–c axis through c.
  const TVector3 origin{s.AtomX[c], s.AtomY[c], s.AtomZ[c]};
  const TVector3 axis = (TVector3{s.AtomX[b], s.AtomY[b], s.AtomZ[b]} - origin).GetNormalized();
  const double radians = delta * 3.14159265358979323846 / 180.0;
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (s.AtomWork[i] != 1) continue;
    const TVector3 p =
        (TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]} - origin).Rotate(axis, radians) + origin;
    s.AtomX[i] = p.x;
    s.AtomY[i] = p.y;
    s.AtomZ[i] = p.z;
  }
  RegenerateZmatrix();
  s.MoleculeChanged = 1;
  return true;
}

namespace {

struct ModelEditState {
  bool centreAtOrigin = false;
  MoleculeCell cell;
  // Edits call edits (a hydrogen command changes an element): only the outermost pair saves
  // and restores, or the inner one would save the cleared check and the outer end keep it.
  int depth = 0;
};
ModelEditState& modelEditState() {
  static ModelEditState state;
  return state;
}

}  // namespace

void BeginModelEdit() {
  ModelEditState& state = modelEditState();
  if (state.depth++ > 0) return;
  state.centreAtOrigin = Store().CentreAtOrigin;
  // The edit must not jump the molecule back to the origin halfway through.
  Store().CentreAtOrigin = false;
  state.cell = {MDCellSet, MDCellOrigin, MDCellVectors, MDCellPeriodic};
}

void EndModelEdit() {
  ModelEditState& state = modelEditState();
  // An inner end only re-centres; the saved state is the outermost pair's to restore.
  if (state.depth > 0 && --state.depth > 0) {
    CenterMolecule(0);
    return;
  }
  Store().CentreAtOrigin = state.centreAtOrigin;
  // The fields only: the shown corners stay as the edit moved them.
  MDCellSet = state.cell.set;
  MDCellOrigin = state.cell.origin;
  MDCellVectors = state.cell.vectors;
  MDCellPeriodic = state.cell.periodic;
  CenterMolecule(0);
}

}  // namespace model
