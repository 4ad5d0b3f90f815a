#include "engines/md/lammps/forms/lammps_box_window.h"

#include <optional>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"

namespace lammps {

namespace {

ChargeAtoms storedChargeAtoms() {
  const model::MoleculeStore& s = model::Store();
  ChargeAtoms atoms;
  atoms.userChargeCount = s.UserChargeCount;
  for (int i = 1; i <= s.AtomCount; ++i) {
    atoms.symbols.push_back(s.AtomSymbol[i]);
    if (i <= s.UserChargeCount) atoms.userCharges.push_back(s.UserCharge[i]);
  }
  return atoms;
}

}  // namespace

BoxTexts CurrentBoxTexts() {
  return boxTexts(md::mainCell());
}

BoxTexts AutoBoxTexts(const std::string& distance) {
  // Measured in the cell's frame on copies: the shown molecule does not move.
  return autoBoxTexts(model::StoredOrientationPositions(model::moleculeAtomCount()), distance);
}

bool ApplyBox(const BoxTexts& texts, const std::array<std::string, 3>& boundaries) {
  // The cell as stored, in the frame the dialog shows it in (no cell frame taken).
  std::optional<model::MoleculeCell> cell = editedBox(texts, boundaries, md::mainCell());
  if (!cell) return false;
  cell->set = true;
  md::storeMainCell(*cell);
  // Its corners are made in the cell's frame; they are put into the view, not the molecule
  // turned there and back.
  model::TurnCellCornersFromCellFrame();
  model::Store().MoleculeChanged = 1;
  return true;
}

ChargeRows ChargeListRows() {
  return chargeRows(storedChargeAtoms());
}

bool ApplyCharges(const ChargeRows& rows) {
  const std::optional<std::vector<double>> charges = editedCharges(rows, storedChargeAtoms());
  if (!charges) return false;
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.UserCharge[i] = (*charges)[i - 1];
  s.UserChargeCount = s.AtomCount;
  s.MoleculeChanged = 1;
  return true;
}

}  // namespace lammps
