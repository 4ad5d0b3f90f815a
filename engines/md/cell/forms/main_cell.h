// The main molecule's MD cell under the names the MD windows use, the view's "Pack in PBC Cell"
// choice, and the frames of the last imported trajectory the animation steps through: the
// window's side, which hands the headless code the cell as a value (mainCell) and stores what
// the readers return.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engines/md/cell/md_cell.h"
#include "model/store_cell.h"
#include "model/store_main_molecule.h"

namespace md {

// The store's cell fields (model/store_cell.h), which the molecule records carry and an edit
// keeps: one cell, not two.
inline bool& CellExists = model::MDCellSet;
// One flag per vector a, b, c: "p" is periodic, any other text is not.
inline std::array<std::string, 3>& CellPeriodic = model::MDCellPeriodic;
// The three vectors and the origin in the molecule's frame as read (Å), not turned with the
// view.
inline TVector3 CellA() {
  return model::cellFromStore().vectors[0];
}
inline TVector3 CellB() {
  return model::cellFromStore().vectors[1];
}
inline TVector3 CellC() {
  return model::cellFromStore().vectors[2];
}
inline TVector3 CellOrigin() {
  return model::cellFromStore().origin;
}
inline void SetCellA(const TVector3& v) {
  model::MDCellVectors[0] = v;
}
inline void SetCellB(const TVector3& v) {
  model::MDCellVectors[1] = v;
}
inline void SetCellC(const TVector3& v) {
  model::MDCellVectors[2] = v;
}
inline void SetCellOrigin(const TVector3& v) {
  model::MDCellOrigin = v;
}
using model::CellCorner;
using model::CellCornerSaved;
using model::CellOriginSaved;

// The main molecule's cell as a value, for the headless code (set false without a cell).
inline model::MoleculeCell mainCell() {
  return model::cellFromStore();
}
// `cell` as the main molecule's, its shown corners rebuilt in the molecule's frame.
inline void storeMainCell(const model::MoleculeCell& cell) {
  model::storeCell(cell);
}
// The cell as the view shows it now, its corners turned and shifted with the atoms.
inline model::MoleculeCell shownMainCell() {
  return model::cellOfCorners(model::CellCorner, model::MDCellPeriodic);
}

// The main window's "Pack in PBC Cell" choice, which the view sets before it draws.
extern PackMode packMode;

// The frames of the last imported trajectory, indexed by frame from 0; the four arrays always
// have one length, which SizeTrajectory sets. TrajCoord holds atoms 1 .. AtomCount of each
// frame (entry 0 unused, Å).
extern std::vector<std::vector<TVector3>> TrajCoord;
extern std::vector<std::array<TVector3, 3>> TrajCell;
extern std::vector<TVector3> TrajOrigin;
extern std::vector<std::array<std::string, 3>> TrajPeriodic;
// Replaces the trajectory by frames empty frames of atoms atoms each (zero positions, zero
// cell, flags "p").
void SizeTrajectory(int frames, int atoms);
// The number of stored frames.
int TrajFrameCount();
// The frames a reader returned, from entry `first` on (the pw.x readers' start at 1), in their
// order in place of the stored trajectory.
void storeTrajectory(const std::vector<TrajectoryFrame>& frames, std::size_t first);

}  // namespace md
