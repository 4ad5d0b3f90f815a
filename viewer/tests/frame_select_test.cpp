/*
 * Checks how framei brings a stored frame into the model without wrapping, by atom and by
 * molecule, and that InvertMatrix33 refuses a singular matrix. Each frame is set up in the model,
 * put away with StoreFrame and then loaded back, so a framei call starts from the stored
 * coordinates and bonds and not from the result of the call before.
 */
#include "viewer/frame_select.h"

#include <gtest/gtest.h>

#include "viewer/tests/viewer_fixture.h"

namespace viewer {
namespace {

class FrameSelectTest : public testing::ViewerTest {
 protected:
  // Atoms 1 and 2 are cell-edge atoms joined by a bond: they span the box 0 .. 10.
  void boxFrame(const std::vector<std::array<float, 4>>& atoms, const std::vector<Bond>& bonds) {
    // The corner atoms go in first, so a test's own atoms start at index 3 and bond 1 is the cell
    // edge.
    std::vector<std::array<float, 4>> all = {{112, 0, 0, 0}, {112, 10, 10, 10}};
    all.insert(all.end(), atoms.begin(), atoms.end());
    setAtoms(all);
    std::vector<Bond> b = {{1, 2, 1}};
    b.insert(b.end(), bonds.begin(), bonds.end());
    setBonds(b);
    NumberMolecules(m_model);
    StoreFrame(m_model, 1);
    m_model.frameCount = 1;
  }
};

TEST_F(FrameSelectTest, AtomsBeyondTheBoxWrapByWholeBoxLengths) {
  // 10.2 - 10 gives 0.2 and -0.5 + 10 gives 9.5, while z = 25.5 has to lose two box lengths to
  // reach 5.5.
  boxFrame({{6, 10.2f, 5, 5}, {6, 10, 5, 5}, {6, -0.5f, 5, 25.5f}}, {});
  ASSERT_TRUE(framei(m_model, 1, BoundaryCondition::Atom));
  EXPECT_NEAR(m_model.x[3], 0.2f, 1e-5);
  EXPECT_FLOAT_EQ(m_model.x[4], 10);  // exactly on the maximum: stays
  EXPECT_NEAR(m_model.x[5], 9.5f, 1e-5);
  EXPECT_NEAR(m_model.z[5], 5.5f, 1e-5);
  // The unwrapped 10.2 comes back, so wrapping must change the model only and leave the stored
  // frame as it was.
  ASSERT_TRUE(framei(m_model, 1, BoundaryCondition::None));
  EXPECT_FLOAT_EQ(m_model.x[3], 10.2f);
  EXPECT_FALSE(framei(m_model, 2, BoundaryCondition::None));
}

TEST_F(FrameSelectTest, AtomWrappingDropsLongBondsButKeepsCellEdges) {
  // The second carbon wraps to 0.5, which stretches its bond from 1 to 9. The cell edge, about
  // 17.3 long, must survive all the same.
  boxFrame({{6, 9.5f, 5, 5}, {6, 10.5f, 5, 5}}, {{3, 4, 1}});
  ASSERT_TRUE(framei(m_model, 1, BoundaryCondition::Atom));
  ASSERT_EQ(m_model.bondCount, 1);  // the cell edge stays, the wrapped C-C bond goes
  EXPECT_EQ(m_model.bonds[1].first, 1);
}

TEST_F(FrameSelectTest, MoleculesMoveWholeByTheirCentre) {
  // Molecule A lies wholly past the maximum; molecule B straddles it with its centre inside.
  boxFrame({{6, 11, 5, 5}, {6, 12, 5, 5}, {6, 9.4f, 5, 5}, {6, 10.4f, 5, 5}},
           {{3, 4, 1}, {5, 6, 1}});
  // A's centre, 11.5, is past 10, so both its atoms move by -10. B's centre is 9.9, so its atom at
  // 10.4 stays outside the box and no bond is stretched.
  ASSERT_TRUE(framei(m_model, 1, BoundaryCondition::Molecule));
  EXPECT_NEAR(m_model.x[3], 1, 1e-5);
  EXPECT_NEAR(m_model.x[4], 2, 1e-5);
  EXPECT_NEAR(m_model.x[5], 9.4f, 1e-5);
  EXPECT_NEAR(m_model.x[6], 10.4f, 1e-5);
  EXPECT_EQ(m_model.bondCount, 3);
}

TEST_F(FrameSelectTest, CellBondsLongerThanAnImageDisappearEvenWithoutWrapping) {
  setAtoms({{6, 0.5f, 1, 1}, {6, 9.5f, 1, 1}, {6, 1.5f, 1, 1}});
  // Bond 1-2 is 9 long although an image of atom 2 lies only 1 away, so it goes; bond 1-3 is 1
  // long and moves up to index 1.
  setBonds({{1, 2, 1}, {1, 3, 1}});
  m_model.hasCell = true;
  for (int k = 0; k < 8; ++k) {
    m_model.cell[k / 4][(k / 2) % 2][k % 2] = {10.0 * (k % 2), 10.0 * ((k / 2) % 2),
                                               10.0 * (k / 4)};
  }
  StoreFrame(m_model, 1);
  m_model.frameCount = 1;
  ASSERT_TRUE(framei(m_model, 1, BoundaryCondition::None));
  EXPECT_TRUE(m_model.hasCell);
  ASSERT_EQ(m_model.bondCount, 1);
  EXPECT_EQ(m_model.bonds[1].second, 3);
  // With atom wrapping an atom past the cell comes back by one lattice vector.
  m_model.frames[1].x[3] = 12.5f;
  ASSERT_TRUE(framei(m_model, 1, BoundaryCondition::Atom));
  EXPECT_NEAR(m_model.x[3], 2.5f, 1e-5);
}

TEST(InvertMatrix33Test, InvertsAndRefusesSingularMatrices) {
  model::TMatrix33 m, inv;
  m.Assign(4, 1, 0, 1, 3, 0, 0, 0, 2);
  ASSERT_TRUE(InvertMatrix33(m, inv));
  const model::TMatrix33 product = m * inv;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(product.e[i][j], i == j ? 1 : 0, 1e-12);
  model::TMatrix33 flat;
  // The second row is twice the first, so the determinant is 0.
  flat.Assign(1, 2, 3, 2, 4, 6, 0, 0, 1);
  EXPECT_FALSE(InvertMatrix33(flat, inv));
}

}  // namespace
}  // namespace viewer
