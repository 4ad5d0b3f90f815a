#include "model/view_frame.h"

#include <gtest/gtest.h>

#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "store_fixture.h"

namespace model {
namespace {

class ViewFrameTest : public testing::StoreTest {};

TEST_F(ViewFrameTest, FrameAnglesUndoTheRotation) {
  MoleculeStore& s = Store();
  addAtom("C", 6, 1.0, 2.0, 3.0);
  addAtom("O", 8, -0.5, 0.25, 2.0);
  ResetViewFrame();
  const double x0 = s.AtomX[2], y0 = s.AtomY[2], z0 = s.AtomZ[2];
  // A mouse rotation turns atoms and frame together; the angles found from the frame take
  // it off again.
  RotateAtoms(25, -40, 110);
  CalcViewAngles();
  EXPECT_NEAR(s.ViewAngleX, 25, 1e-9);
  EXPECT_NEAR(s.ViewAngleY, -40, 1e-9);
  EXPECT_NEAR(s.ViewAngleZ, 110, 1e-9);
  EXPECT_DOUBLE_EQ(s.UndoAngleZ, s.ViewAngleZ);
  UnrotateMolecule();
  EXPECT_NEAR(s.AtomX[2], x0, 1e-12);
  EXPECT_NEAR(s.AtomY[2], y0, 1e-12);
  EXPECT_NEAR(s.AtomZ[2], z0, 1e-12);
  EXPECT_NEAR(s.ViewFrameX[2], 1.0, 1e-12);
  RotateMoleculeToView(1);
  CalcViewAngles();
  EXPECT_NEAR(s.ViewAngleY, -40, 1e-9);
}

// A fresh or emptied store is in its default orientation: the angles are 0, not NaN.
TEST_F(ViewFrameTest, AnEmptiedStoreHasTheDefaultFrame) {
  MoleculeStore& s = Store();
  s.ViewFrameX[2] = 7;
  ResetStore();
  AllocAtomArrays();
  addAtom("C", 6, 1.0, 2.0, 3.0);
  CalcViewAngles();
  EXPECT_EQ(s.ViewAngleX, 0);
  EXPECT_EQ(s.ViewAngleY, 0);
  EXPECT_EQ(s.ViewAngleZ, 0);
  EXPECT_EQ(s.PlotFrameX[2], 1);
}

TEST_F(ViewFrameTest, OrientByThreeAtomsAndTheAnchor) {
  MoleculeStore& s = Store();
  addAtom("C", 6, 1, 1, 1);
  addAtom("C", 6, 2, 2, 1);  // axis atom
  addAtom("C", 6, 3, 3, 1);  // collinear: the next atom is taken
  addAtom("O", 8, 1, 2, 3);
  OrientByThreeAtoms(1, 2, 3);
  const double ax = s.ViewAngleX, ay = s.ViewAngleY, az = s.ViewAngleZ;
  RotateAtoms(0, 0, -az);
  RotateAtoms(0, -ay, 0);
  RotateAtoms(-ax, 0, 0);
  const double ox = s.AtomX[1], oy = s.AtomY[1], oz = s.AtomZ[1];
  EXPECT_NEAR(s.AtomY[2] - oy, 0.0, 1e-12);
  EXPECT_NEAR(s.AtomZ[2] - oz, 0.0, 1e-12);
  EXPECT_GT(s.AtomX[2] - ox, 0.0);
  EXPECT_NEAR(s.AtomZ[4] - oz, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(s.Atom1AnchorX, 1.0);

  ShiftToAtom1Anchor(1);
  EXPECT_NEAR(s.AtomX[1], 1.0, 1e-12);
  ShiftToAtom1Anchor(2);
  EXPECT_NEAR(s.AtomX[1], ox, 1e-12);
  EXPECT_NEAR(s.AtomY[1], oy, 1e-12);
}

TEST_F(ViewFrameTest, CellCornersTurnAndShiftWithTheAtoms) {
  MoleculeStore& s = Store();
  addAtom("C", 6, 1.0, 2.0, 3.0);
  addAtom("O", 8, 4.0, 2.0, 3.0);
  ResetViewFrame();
  const CellCorners saved = CellCorner;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) CellCorner[i][j][k] = {5.0 * i + j, 6.0 * j, 7.0 * k - 1};
  const CellCorners corners = CellCorner;
  // Corner [1][0][0] keeps its offset from atom 1 through a turn, a shift and the way back.
  const TVector3 offset = CellCorner[1][0][0] - TVector3{s.AtomX[1], s.AtomY[1], s.AtomZ[1]};
  RotateAtoms(25, -40, 110);
  ShiftAtomsBack(0.5, -1.5, 2.0);
  const TVector3 turned = CellCorner[1][0][0] - TVector3{s.AtomX[1], s.AtomY[1], s.AtomZ[1]};
  EXPECT_NEAR(turned.Norm(), offset.Norm(), 1e-12);
  EXPECT_GT((turned - offset).Norm(), 0.1);
  ShiftAtomsBack(-0.5, 1.5, -2.0);
  CalcViewAngles();
  UnrotateMolecule();
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(4 * i + 2 * j + k);
        EXPECT_NEAR(CellCorner[i][j][k].x, corners[i][j][k].x, 1e-12);
        EXPECT_NEAR(CellCorner[i][j][k].y, corners[i][j][k].y, 1e-12);
        EXPECT_NEAR(CellCorner[i][j][k].z, corners[i][j][k].z, 1e-12);
      }
  RotateMoleculeToView(1);
  EXPECT_NEAR(CellCorner[1][0][0].x - s.AtomX[1], turned.x, 1e-12);
  CellCorner = saved;
}

}  // namespace
}  // namespace model
