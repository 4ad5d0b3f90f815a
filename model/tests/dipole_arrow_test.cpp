#include "model/dipole_arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/molecule_store.h"
#include "model/store_geometry.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "model/view_frame.h"
#include "store_fixture.h"

namespace model {
namespace {

using DipoleArrowTest = testing::StoreTest;

TEST_F(DipoleArrowTest, DipoleArrowFollowsDipoleRefAndTheView) {
  MoleculeStore& s = Store();
  addAtom("O", 8, 0, 0, 0);
  addAtom("O", 8, 2, 0, 0);
  s.DipoleRef[0] = 0;
  s.DipoleRef[1] = 1.5;
  s.DipoleRef[2] = 0;
  UpdateDipoleArrow();
  EXPECT_EQ(s.AtomCount, 2);  // not shown: nothing appended

  s.DipoleArrowShown = 1;
  UpdateDipoleArrow();
  ASSERT_EQ(s.AtomCount, 4);
  EXPECT_EQ(moleculeAtomCount(), 2);
  EXPECT_DOUBLE_EQ(s.AtomX[3], 1);
  EXPECT_DOUBLE_EQ(s.AtomY[4], 1.5);

  // With the view turned 90 degrees about z the arrow turns too, and is moved, not appended.
  ResetViewFrame();
  RotateAtoms(0, 0, 90);
  UpdateDipoleArrow();
  ASSERT_EQ(s.AtomCount, 4);
  const TVector3 tail{s.AtomX[3], s.AtomY[3], s.AtomZ[3]}, head{s.AtomX[4], s.AtomY[4], s.AtomZ[4]};
  const TVector3 bond{s.AtomX[2] - s.AtomX[1], s.AtomY[2] - s.AtomY[1], s.AtomZ[2] - s.AtomZ[1]};
  EXPECT_NEAR((head - tail).Norm(), 1.5, 1e-12);
  EXPECT_NEAR((head - tail) * bond, 0.0, 1e-12);
  EXPECT_NEAR(std::abs(TVector3::OuterProd(bond, head - tail).z), 3.0, 1e-12);

  RemoveDipoleArrow();
  EXPECT_EQ(s.AtomCount, 2);
  // The flag set before the atoms exist removes nothing of the molecule.
  s.DipoleArrowShown = 1;
  RemoveDipoleArrow();
  EXPECT_EQ(s.AtomCount, 2);
}

}  // namespace
}  // namespace model
