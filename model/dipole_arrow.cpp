#include "model/dipole_arrow.h"

#include "model/molecule_store.h"
#include "model/store_geometry.h"
#include "model/store_renumber.h"
#include "model/vector3.h"
#include "model/zmatrix.h"

namespace model {

namespace {

TVector3 framePoint(const StoreData& s, int k) {
  return TVector3{s.ViewFrameX[k], s.ViewFrameY[k], s.ViewFrameZ[k]};
}

// The molecule frame's unit axes in display coordinates, read from the view frame that turns
// with the molecule; a store whose frame was never set is taken as unturned.
void frameAxes(const StoreData& s, TVector3& ex, TVector3& ey, TVector3& ez) {
  const TVector3 o = framePoint(s, 1);
  ex = framePoint(s, 2) - o;
  ey = framePoint(s, 3) - framePoint(s, 2);
  ez = framePoint(s, 0) - o;
  if (ex.Norm() < 1e-9 || ey.Norm() < 1e-9 || ez.Norm() < 1e-9) {
    ex = TVector3{1, 0, 0};
    ey = TVector3{0, 1, 0};
    ez = TVector3{0, 0, 1};
  }
}

}  // namespace

void UpdateDipoleArrow() {
  MoleculeStore& s = Store();
  if (s.DipoleArrowShown != 1) return;
  // The arrow starts at the centre of mass; the store's own centre is put back after.
  const double savedCentre[] = {s.CentreX, s.CentreY, s.CentreZ};
  CalcCentreOfMass();
  const TVector3 tail{s.CentreX, s.CentreY, s.CentreZ};
  s.CentreX = savedCentre[0];
  s.CentreY = savedCentre[1];
  s.CentreZ = savedCentre[2];
  TVector3 ex, ey, ez;
  frameAxes(s, ex, ey, ez);
  // DipoleRef is in the molecule's own frame, so the arrow turns with the molecule.
  const TVector3 head = tail + s.DipoleRef[0] * ex + s.DipoleRef[1] * ey + s.DipoleRef[2] * ez;
  if (!s.dipoleArrowAppended) {
    addAtom("X", dummyElement(), 0, 0, 0);
    addAtom("X", dummyElement(), 0, 0, 0);
    s.dipoleArrowAppended = true;
  }
  // The arrow's two atoms are the store's last: tail, then head.
  const int n = s.AtomCount;
  // An arrow that was there when the Z-matrix came to be owed is owed it from where it stood.
  if (zmatrixOwed(n - 1) || zmatrixOwed(n)) settleZmatrix();
  const TVector3 ends[] = {tail, head};
  for (int k = 0; k < 2; ++k) {
    const int i = n - 1 + k;
    s.AtomX[i] = s.AtomDrawX[i] = s.AtomCoord[1][i] = ends[k].x;
    s.AtomY[i] = s.AtomDrawY[i] = s.AtomCoord[2][i] = ends[k].y;
    s.AtomZ[i] = s.AtomDrawZ[i] = s.AtomCoord[3][i] = ends[k].z;
  }
}

}  // namespace model
