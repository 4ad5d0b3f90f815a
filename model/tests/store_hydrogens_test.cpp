#include "model/store_hydrogens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "store_fixture.h"
#include "temp_dir.h"

namespace model {
namespace {

constexpr double kPi = 3.14159265358979323846;
double degrees(double radians) {
  return radians * 180.0 / kPi;
}

class HydrogensTest : public testing::StoreWithUndoTest {
 protected:
  // Every hydrogen sits at the C-H covalent distance from its heavy atom, and the angles
  // around each heavy atom are the expected ones.
  void expectGeometry(int heavy, double angle) {
    MoleculeStore& s = Store();
    std::vector<int> nb;
    const int n = FindNeighbours(heavy, nb);
    for (int a = 1; a <= n; ++a) {
      const int i = nb[static_cast<std::size_t>(a)];
      if (s.AtomElement[i] == 1) {
        EXPECT_NEAR(Distance3D(1, heavy, i), 0.76 + 0.31, 1e-12);
      }
      for (int b = a + 1; b <= n; ++b)
        EXPECT_NEAR(degrees(bangle(1, i, heavy, nb[static_cast<std::size_t>(b)])), angle, 0.5)
            << heavy;
    }
  }
  int count(int element) {
    int n = 0;
    for (int i = 1; i <= Store().AtomCount; ++i) n += Store().AtomElement[i] == element;
    return n;
  }
};

TEST_F(HydrogensTest, MethaneEthyleneAndBenzene) {
  addAtom("C", 6, 0, 0, 0);
  EXPECT_EQ(AddHydrogensAll(), 4);
  expectGeometry(1, 109.47);

  ResetStore();
  AllocAtomArrays();
  AllocBondArrays();
  addAtom("C", 6, 0, 0, 0);
  addAtom("C", 6, 1.34, 0, 0);
  addBond(1, 2, 2);
  EXPECT_EQ(AddHydrogensAll(), 4);
  expectGeometry(1, 120.0);
  expectGeometry(2, 120.0);
  // All six atoms in one plane.
  MoleculeStore& s = Store();
  const TVector3 c1{s.AtomX[1], s.AtomY[1], s.AtomZ[1]};
  const TVector3 normal = TVector3::OuterProd(TVector3{s.AtomX[2], s.AtomY[2], s.AtomZ[2]} - c1,
                                              TVector3{s.AtomX[3], s.AtomY[3], s.AtomZ[3]} - c1)
                              .GetNormalized();
  for (int i = 1; i <= 6; ++i)
    EXPECT_NEAR((TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]} - c1) * normal, 0.0, 1e-9) << i;

  ResetStore();
  AllocAtomArrays();
  AllocBondArrays();
  for (int i = 0; i < 6; ++i)
    addAtom("C", 6, 1.39 * std::cos(i * kPi / 3), 1.39 * std::sin(i * kPi / 3), 0);
  for (int i = 1; i <= 6; ++i) addBond(i, i % 6 + 1, 4);
  EXPECT_EQ(AddHydrogensAll(), 6);
  for (int i = 1; i <= 6; ++i) expectGeometry(i, 120.0);
  EXPECT_EQ(count(1), 6);
  EXPECT_EQ(Store().BondCount, 12);
}

TEST_F(HydrogensTest, SaturatedAtomsGetNoneAndDeleteTakesThemAll) {
  addAtom("O", 8, 0, 0, 0);
  addAtom("C", 6, 1.43, 0, 0);
  addBond(1, 2, 1);
  EXPECT_EQ(AddHydrogensAll(), 1 + 3);
  expectGeometry(2, 109.47);
  EXPECT_EQ(AddHydrogensAll(), 0);
  MoleculeStore& s = Store();
  EXPECT_EQ(s.AtomCount, 6);
  ASSERT_TRUE(DeleteHydrogens());
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_EQ(s.BondCount, 1);
  EXPECT_EQ(s.AtomSymbol[2], "C");
  ASSERT_TRUE(UndoOrRedo(0));  // the deletion was one undo step
  EXPECT_EQ(s.AtomCount, 6);
  EXPECT_EQ(s.BondCount, 5);
}

}  // namespace
}  // namespace model

#include "model/store_residues.h"

namespace model {
namespace {

TEST(ResiduesTest, AminoAcidIndex) {
  EXPECT_EQ(AminoAcidIndex("ALA"), 1);
  EXPECT_EQ(AminoAcidIndex("val"), 20);
  EXPECT_EQ(AminoAcidIndex("CYX"), AminoAcidIndex("CYS"));
  EXPECT_EQ(AminoAcidIndex("HIP"), 9);
  EXPECT_EQ(AminoAcidIndex("HOH"), 0);
  EXPECT_EQ(AminoAcidIndex(""), 0);
}

}  // namespace
}  // namespace model
