// The view state of the molecule store: view angles, the frames turned with the molecule,
// and atom 1's anchor.
#pragma once

#include <functional>
#include <vector>

#include "model/fixed_array.h"
#include "model/store_cell.h"
#include "model/vector3.h"

namespace model {

// The frame points x, y, z at (0, 0, 1), the origin, (1, 0, 0), (1, 1, 0).
void ResetFramePoints(FixedArray<double, 0, 3>& x, FixedArray<double, 0, 3>& y,
                      FixedArray<double, 0, 3>& z);
// The view frame (and the plot frame) back to (0, 0, 1), the origin, (1, 0, 0), (1, 1, 0).
void ResetViewFrame();
void ResetPlotFrame();
// The angles (degrees) of RotateXYZ that turn the identity frame into the frame given by its
// x, y and z axis directions.
void CalcFrameAngles(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                     double wy, double wz, double& ax, double& ay, double& az);
// ViewAngleX..Z from the view frame, copied to UndoAngleX..Z.
void CalcViewAngles();
// ViewAngleX..Z from the plot frame.
void CalcPlotFrameAngles();
// Turns every atom (the appended cell corners too) and the frames by the angles CalcViewAngles
// remembered, backwards, so the display coordinates are in the molecule's own frame.
void UnrotateMolecule();
// Turns every atom and the frames by ViewAngleX..Z; unless flag is 1 or the centring check is
// set, then shifts all atoms so that atom 1 lies at its anchor (the kept origin position
// that OrientByThreeAtoms and SaveAtom1Anchor set).
void RotateMoleculeToView(int flag);
// The anchor := atom 1's position as CenterMolecule (or OrientByThreeAtoms) recorded it.
void SaveAtom1Anchor();
// Mode 1 remembers atom 1's position and shifts every atom so that atom 1 lies at the anchor;
// mode 2 shifts them back so that atom 1 returns to the remembered position, so writers can
// bracket their work with 1 and 2.
void ShiftToAtom1Anchor(int mode);
// Shifts every atom (cell corners too) so that atom 1 is back at its anchor, as when the
// centring check is switched off.
void ReanchorMolecule();
// The positions of atoms 1 .. n as CalcViewAngles and UnrotateMolecule would leave them (the
// molecule's own frame, the view's turn undone), computed on copies: the store is not changed.
std::vector<TVector3> UnrotatedPositions(int n);
// The positions of atoms 1 .. n as CalcViewAngles, UnrotateMolecule and ReanchorMolecule would
// leave them (the molecule's stored orientation with atom 1 at its anchor, the frame the
// topology writers' files are in), computed on copies: the store is not changed, so a write
// refused after taking them leaves every coordinate as it was.
std::vector<TVector3> StoredOrientationPositions(int n);
// The positions of atoms 1 .. n in the frame the MD cell's origin and vectors are stored in,
// each where it sits in the cell as shown (model::inCellFrame of the shown corners), computed
// on copies; the display coordinates when there is no cell.
std::vector<TVector3> CellFramePositions(int n);
// The shown cell corners, just made in the molecule's stored frame (MakeCellCorners,
// storeCell), put where shifting the molecule by -shift and turning it back into the view
// would put them (the angles CalcViewAngles would take from the view frame); the atoms, the
// frames and the store's view angles do not change.
void TurnCellCornersToView(const TVector3& shift);
// The same for corners made in the frame that UnrotateMolecule and ShiftToAtom1Anchor(1) put
// the molecule in: where ShiftToAtom1Anchor(2) and RotateMoleculeToView(1) would put them.
void TurnCellCornersFromCellFrame();
// The view angles and the anchor OrientByThreeAtoms sets, worked out without setting them.
struct ThreeAtomFrame {
  double angleX = 0, angleY = 0, angleZ = 0;
  TVector3 anchor;
};
ThreeAtomFrame FrameOfThreeAtoms(int origin, int axis, int plane);
// View angles such that turning by -Z, -Y, -X about the origin atom puts the axis atom on +x
// and the plane atom in the xy-plane (a plane atom collinear with the other two is replaced
// by the next atom number); the origin atom's position becomes the anchor.
void OrientByThreeAtoms(int origin, int axis, int plane);
// The positions of every atom (1 .. AtomCount, the appended ones too), copied out.
std::vector<TVector3> AtomPositions();
// Where RotateMoleculeToView(0) would put atoms standing at `p` (atom 1 first) with the view
// angles x, y, z and atom 1's anchor, to the last bit; only the copies are turned.
std::vector<TVector3> TurnedToView(std::vector<TVector3> p, double x, double y, double z,
                                   const TVector3& anchor);

// What work done on the whole molecule turned into another frame and back must leave as it
// found it, taken before the first turn: the atoms' positions and elements, both frames, the
// view angles, atom 1's anchor and the cell corners.
struct HeldView {
  std::vector<TVector3> positions;
  std::vector<int> elements;
  FixedArray<double, 0, 3> viewX, viewY, viewZ, plotX, plotY, plotZ;
  double angles[6] = {};  // ViewAngleX..Z, UndoAngleX..Z
  TVector3 anchor;
  CellCorners corners;
};
HeldView HoldView();
// After the turn back: the frames, the angles, the anchor and the cell corners as they were,
// to the bit; and, when
// the atom list kept its length and elements, every atom the work left where `roundTrip` (the
// two turns given to one position) alone puts it gets its own bits back, so only the atoms
// the work moved carry the rounding of the turns.
void PutBackUnmoved(const HeldView& before, const std::function<void(TVector3&)>& roundTrip);
// The turns UnrotateMolecule and then RotateMoleculeToView(1) give one position, with the
// angles the store holds now.
std::function<void(TVector3&)> OwnFrameRoundTrip();
// The same for work that rebuilds the positions (a Z-matrix turned back into the view): every
// atom that came back within `tolerance` Å of where it stood keeps its own bits.
void PutBackWithin(const HeldView& before, double tolerance);

}  // namespace model
