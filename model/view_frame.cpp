#include "model/view_frame.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/vector3.h"

namespace model {

namespace {

// Degrees per radian: the store keeps the view angles in degrees.
constexpr double kDeg = 180.0 / 3.14159265358979323846;

void anglesOfFrame(const FixedArray<double, 0, 3>& x, const FixedArray<double, 0, 3>& y,
                   const FixedArray<double, 0, 3>& z, double& ax, double& ay, double& az) {
  const TVector3 p0{x[0], y[0], z[0]}, p1{x[1], y[1], z[1]}, p2{x[2], y[2], z[2]},
      p3{x[3], y[3], z[3]};
  // u: the frame's x axis, v: its y axis, w: its z axis, from the four reference points.
  const TVector3 u = p2 - p1, v = p3 - p2, w = p0 - p1;
  CalcFrameAngles(u.x, u.y, u.z, v.x, v.y, v.z, w.x, w.y, w.z, ax, ay, az);
}

void frameAngles(const FixedArray<double, 0, 3>& x, const FixedArray<double, 0, 3>& y,
                 const FixedArray<double, 0, 3>& z) {
  MoleculeStore& s = Store();
  anglesOfFrame(x, y, z, s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ);
}

void rotateFrame(FixedArray<double, 0, 3>& x, FixedArray<double, 0, 3>& y,
                 FixedArray<double, 0, 3>& z, double a, double b, double c) {
  for (int i = 0; i < 4; ++i) RotateXYZ(x[i], y[i], z[i], x[i], y[i], z[i], a, b, c);
}

// Atoms and both frames turned together.
void turnAll(double a, double b, double c) {
  MoleculeStore& s = Store();
  RotateAtoms(a, b, c);
  rotateFrame(s.PlotFrameX, s.PlotFrameY, s.PlotFrameZ, a, b, c);
}

TVector3 atomAt(int i) {
  const MoleculeStore& s = Store();
  return {s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
}

}  // namespace

void ResetFramePoints(FixedArray<double, 0, 3>& x, FixedArray<double, 0, 3>& y,
                      FixedArray<double, 0, 3>& z) {
  // The frame's origin (point 1), the tips of x (2) and y (3 from 2), and of z (0).
  const double points[4][3] = {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    x[i] = points[i][0];
    y[i] = points[i][1];
    z[i] = points[i][2];
  }
}

void ResetViewFrame() {
  MoleculeStore& s = Store();
  ResetFramePoints(s.ViewFrameX, s.ViewFrameY, s.ViewFrameZ);
}

void ResetPlotFrame() {
  MoleculeStore& s = Store();
  ResetFramePoints(s.PlotFrameX, s.PlotFrameY, s.PlotFrameZ);
}

void CalcFrameAngles(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                     double wy, double wz, double& ax, double& ay, double& az) {
  // The frame's matrix is Rz(az) Ry(ay) Rx(ax) with the columns u, v, w.
  const TVector3 u = TVector3::Create(ux, uy, uz).GetNormalized();
  const TVector3 v = TVector3::Create(vx, vy, vz).GetNormalized();
  const TVector3 w = TVector3::Create(wx, wy, wz).GetNormalized();
  // asin keeps ay in -90 .. 90; the clamp stops rounding just past 1 from giving NaN.
  ay = std::asin(std::clamp(-u.z, -1.0, 1.0)) * kDeg;
  ax = std::atan2(v.z, w.z) * kDeg;
  az = std::atan2(u.y, u.x) * kDeg;
}

void CalcViewAngles() {
  MoleculeStore& s = Store();
  frameAngles(s.ViewFrameX, s.ViewFrameY, s.ViewFrameZ);
  // The angles just set are the ones the undo turns back.
  s.UndoAngleX = s.ViewAngleX;
  s.UndoAngleY = s.ViewAngleY;
  s.UndoAngleZ = s.ViewAngleZ;
}

void CalcPlotFrameAngles() {
  MoleculeStore& s = Store();
  frameAngles(s.PlotFrameX, s.PlotFrameY, s.PlotFrameZ);
}

void UnrotateMolecule() {
  const MoleculeStore& s = Store();
  const double x = s.UndoAngleX, y = s.UndoAngleY, z = s.UndoAngleZ;
  // The inverse of Rz Ry Rx is Rx⁻¹ Ry⁻¹ Rz⁻¹: z first, x last.
  turnAll(0, 0, -z);
  turnAll(0, -y, 0);
  turnAll(-x, 0, 0);
}

void RotateMoleculeToView(int flag) {
  MoleculeStore& s = Store();
  turnAll(s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ);
  // The turn is about the origin; atom 1 then goes back to its anchor, unless the molecule is kept
  // centred at the origin.
  if (flag == 1 || s.CentreAtOrigin || s.AtomCount < 1) return;
  ShiftAtomsBack(s.AtomX[1] - s.Atom1AnchorX, s.AtomY[1] - s.Atom1AnchorY,
                 s.AtomZ[1] - s.Atom1AnchorZ);
}

void SaveAtom1Anchor() {
  MoleculeStore& s = Store();
  s.Atom1AnchorX = s.Atom1RecordedX;
  s.Atom1AnchorY = s.Atom1RecordedY;
  s.Atom1AnchorZ = s.Atom1RecordedZ;
}

void ShiftToAtom1Anchor(int mode) {
  MoleculeStore& s = Store();
  if (s.AtomCount < 1) return;
  if (mode == 1) {
    s.Atom1ShiftX = s.AtomX[1];
    s.Atom1ShiftY = s.AtomY[1];
    s.Atom1ShiftZ = s.AtomZ[1];
    ShiftAtomsBack(s.AtomX[1] - s.Atom1AnchorX, s.AtomY[1] - s.Atom1AnchorY,
                   s.AtomZ[1] - s.Atom1AnchorZ);
  } else if (mode == 2) {
    ShiftAtomsBack(s.AtomX[1] - s.Atom1ShiftX, s.AtomY[1] - s.Atom1ShiftY,
                   s.AtomZ[1] - s.Atom1ShiftZ);
  }
}

void ReanchorMolecule() {
  const MoleculeStore& s = Store();
  if (s.AtomCount < 1) return;
  ShiftAtomsBack(s.AtomX[1] - s.Atom1AnchorX, s.AtomY[1] - s.Atom1AnchorY,
                 s.AtomZ[1] - s.Atom1AnchorZ);
}

std::vector<TVector3> UnrotatedPositions(int n) {
  const MoleculeStore& s = Store();
  double x = 0, y = 0, z = 0;
  anglesOfFrame(s.ViewFrameX, s.ViewFrameY, s.ViewFrameZ, x, y, z);
  std::vector<TVector3> p;
  p.reserve(static_cast<std::size_t>(std::max(n, 0)));
  // The same turns, in the same order, as UnrotateMolecule gives the store's atoms, so the
  // positions are those a turn of the store would give, to the last bit.
  for (int i = 1; i <= n; ++i) {
    TVector3 a{s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
    RotateXYZ(a.x, a.y, a.z, a.x, a.y, a.z, 0, 0, -z);
    RotateXYZ(a.x, a.y, a.z, a.x, a.y, a.z, 0, -y, 0);
    RotateXYZ(a.x, a.y, a.z, a.x, a.y, a.z, -x, 0, 0);
    p.push_back(a);
  }
  return p;
}

std::vector<TVector3> StoredOrientationPositions(int n) {
  const MoleculeStore& s = Store();
  std::vector<TVector3> p = UnrotatedPositions(n);
  if (p.empty()) return p;
  // Then shifted as ReanchorMolecule shifts them.
  const double dx = p[0].x - s.Atom1AnchorX, dy = p[0].y - s.Atom1AnchorY,
               dz = p[0].z - s.Atom1AnchorZ;
  for (TVector3& a : p) {
    a.x -= dx;
    a.y -= dy;
    a.z -= dz;
  }
  return p;
}

std::vector<TVector3> CellFramePositions(int n) {
  std::vector<TVector3> p;
  p.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) p.push_back(atomAt(i));
  return inCellFrame(std::move(p), CellCorner,
                     {MDCellSet, MDCellOrigin, MDCellVectors, MDCellPeriodic});
}

void TurnCellCornersToView(const TVector3& shift) {
  const MoleculeStore& s = Store();
  double x = 0, y = 0, z = 0;
  anglesOfFrame(s.ViewFrameX, s.ViewFrameY, s.ViewFrameZ, x, y, z);
  // The shift and the turn each as the store's own shift and turn give them to a corner.
  for (auto& plane : CellCorner)
    for (auto& row : plane)
      for (TVector3& p : row) {
        p -= shift;
        RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, x, y, z);
      }
}

void TurnCellCornersFromCellFrame() {
  const int n = Store().AtomCount < 1 ? 0 : 1;
  if (n == 0) {
    TurnCellCornersToView({});
    return;
  }
  // Atom 1 in the molecule's frame, and where the shift to its anchor put it.
  const TVector3 own = UnrotatedPositions(n)[0], anchored = StoredOrientationPositions(n)[0];
  TurnCellCornersToView(anchored - own);
}

ThreeAtomFrame FrameOfThreeAtoms(int origin, int axis, int plane) {
  const MoleculeStore& s = Store();
  const TVector3 o = atomAt(origin);
  const TVector3 u = (atomAt(axis) - o).GetNormalized();
  TVector3 n;
  // An atom on the axis line spans no plane, so the atoms after it are tried in turn.
  for (int p = plane; p <= s.AtomCount; ++p) {
    if (p == origin || p == axis) continue;
    n = TVector3::OuterProd(u, atomAt(p) - o);
    // On the squared norm: a cross product this small is a line within rounding, not a plane.
    if (n.Norm2() > 1e-12) break;
  }
  // All atoms on one line: any plane through the axis will do, taken with z unless the axis lies
  // near z.
  if (!(n.Norm2() > 1e-12)) n = TVector3::OuterProd(u, std::fabs(u.z) < 0.9 ? kUnitZ : kUnitX);
  const TVector3 w = n.GetNormalized();
  // v completes the right-handed set: u x v = w.
  const TVector3 v = TVector3::OuterProd(w, u);
  ThreeAtomFrame f;
  CalcFrameAngles(u.x, u.y, u.z, v.x, v.y, v.z, w.x, w.y, w.z, f.angleX, f.angleY, f.angleZ);
  f.anchor = o;
  return f;
}

void OrientByThreeAtoms(int origin, int axis, int plane) {
  MoleculeStore& s = Store();
  const ThreeAtomFrame f = FrameOfThreeAtoms(origin, axis, plane);
  s.ViewAngleX = f.angleX;
  s.ViewAngleY = f.angleY;
  s.ViewAngleZ = f.angleZ;
  s.Atom1AnchorX = f.anchor.x;
  s.Atom1AnchorY = f.anchor.y;
  s.Atom1AnchorZ = f.anchor.z;
}

std::vector<TVector3> AtomPositions() {
  const MoleculeStore& s = Store();
  std::vector<TVector3> p;
  p.reserve(static_cast<std::size_t>(std::max(s.AtomCount, 0)));
  for (int i = 1; i <= s.AtomCount; ++i) p.push_back(atomAt(i));
  return p;
}

std::vector<TVector3> TurnedToView(std::vector<TVector3> p, double x, double y, double z,
                                   const TVector3& anchor) {
  // The turn and the shift RotateMoleculeToView gives the store's atoms, in the same order.
  for (TVector3& a : p) RotateXYZ(a.x, a.y, a.z, a.x, a.y, a.z, x, y, z);
  if (Store().CentreAtOrigin || p.empty()) return p;
  const double dx = p[0].x - anchor.x, dy = p[0].y - anchor.y, dz = p[0].z - anchor.z;
  for (TVector3& a : p) {
    a.x -= dx;
    a.y -= dy;
    a.z -= dz;
  }
  return p;
}

HeldView HoldView() {
  const MoleculeStore& s = Store();
  HeldView held;
  held.positions = AtomPositions();
  for (int i = 1; i <= s.AtomCount; ++i) held.elements.push_back(s.AtomElement[i]);
  held.viewX = s.ViewFrameX;
  held.viewY = s.ViewFrameY;
  held.viewZ = s.ViewFrameZ;
  held.plotX = s.PlotFrameX;
  held.plotY = s.PlotFrameY;
  held.plotZ = s.PlotFrameZ;
  const double angles[6] = {s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ,
                            s.UndoAngleX, s.UndoAngleY, s.UndoAngleZ};
  std::copy(std::begin(angles), std::end(angles), std::begin(held.angles));
  held.anchor = {s.Atom1AnchorX, s.Atom1AnchorY, s.Atom1AnchorZ};
  held.corners = CellCorner;
  return held;
}

namespace {

// The frames and the cell corners as they were, and, when the atom list kept its length and
// elements, each atom `unmoved` says the work left where it was back at its own bits.
void putBack(const HeldView& before,
             const std::function<bool(const TVector3& kept, const TVector3& now)>& unmoved) {
  MoleculeStore& s = Store();
  // Turned there and back they would keep the rounding of both turns.
  s.ViewFrameX = before.viewX;
  s.ViewFrameY = before.viewY;
  s.ViewFrameZ = before.viewZ;
  s.PlotFrameX = before.plotX;
  s.PlotFrameY = before.plotY;
  s.PlotFrameZ = before.plotZ;
  double* angles[6] = {&s.ViewAngleX, &s.ViewAngleY, &s.ViewAngleZ,
                       &s.UndoAngleX, &s.UndoAngleY, &s.UndoAngleZ};
  for (int k = 0; k < 6; ++k) *angles[k] = before.angles[k];
  s.Atom1AnchorX = before.anchor.x;
  s.Atom1AnchorY = before.anchor.y;
  s.Atom1AnchorZ = before.anchor.z;
  CellCorner = before.corners;
  if (static_cast<std::size_t>(s.AtomCount) != before.positions.size()) return;
  for (int i = 1; i <= s.AtomCount; ++i)
    if (s.AtomElement[i] != before.elements[static_cast<std::size_t>(i - 1)]) return;
  for (int i = 1; i <= s.AtomCount; ++i) {
    const TVector3& kept = before.positions[static_cast<std::size_t>(i - 1)];
    if (unmoved(kept, atomAt(i))) {
      s.AtomX[i] = kept.x;
      s.AtomY[i] = kept.y;
      s.AtomZ[i] = kept.z;
    }
  }
}

}  // namespace

void PutBackUnmoved(const HeldView& before, const std::function<void(TVector3&)>& roundTrip) {
  putBack(before, [&roundTrip](const TVector3& kept, const TVector3& now) {
    TVector3 p = kept;
    roundTrip(p);
    // Where the turns alone put it: an atom the work did not move.
    return p.x == now.x && p.y == now.y && p.z == now.z;
  });
}

void PutBackWithin(const HeldView& before, double tolerance) {
  putBack(before, [tolerance](const TVector3& kept, const TVector3& now) {
    return (now - kept).Norm() <= tolerance;
  });
}

std::function<void(TVector3&)> OwnFrameRoundTrip() {
  const MoleculeStore& s = Store();
  const double ux = s.UndoAngleX, uy = s.UndoAngleY, uz = s.UndoAngleZ, vx = s.ViewAngleX,
               vy = s.ViewAngleY, vz = s.ViewAngleZ;
  return [=](TVector3& p) {
    // UnrotateMolecule's three turns, then RotateMoleculeToView's one.
    RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, 0, 0, -uz);
    RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, 0, -uy, 0);
    RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, -ux, 0, 0);
    RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, vx, vy, vz);
  };
}

}  // namespace model
