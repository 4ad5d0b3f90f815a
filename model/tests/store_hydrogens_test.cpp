/*
 * Checks the routines that add, delete and adjust hydrogens by measuring the structure they leave
 * in the store, and at the end the lookup of amino acid names. Heavy atoms are added and bonded
 * first, because the number and directions of new hydrogens depend on the bonds already there. New
 * hydrogens take the next free atom numbers, which the tests rely on when they address them.
 */
#include "model/store_hydrogens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/undo_redo.h"
#include "model/vector3.h"
#include "store_fixture.h"
#include "temp_dir.h"

namespace model {
namespace {

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

class HydrogensTest : public testing::StoreWithUndoTest {
 protected:
  // Every hydrogen sits at the C-H covalent distance from its heavy atom, and the angles
  // around each heavy atom are the expected ones.
  void expectGeometry(int heavy, double angle) {
    MoleculeStore& s = Store();
    std::vector<int> nb;
    const int n = FindNeighbours(heavy, nb);
    // FindNeighbours fills the list from index 1, so both loops run from 1 to n and element 0 is
    // not read.
    for (int a = 1; a <= n; ++a) {
      const int i = nb[static_cast<std::size_t>(a)];
      // Distances between heavy atoms come from the test's own coordinates, such as 1.34 or 1.39,
      // so only hydrogens are held to the radius sum of 1.07.
      if (s.AtomElement[i] == 1) {
        EXPECT_NEAR(Distance3D(1, heavy, i), 0.76 + 0.31, 1e-12);
      }
      // Each pair of neighbours is measured once, heavy ones included: methane gives 6 pairs, a
      // benzene carbon 3.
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

  // A second molecule in the same test needs a reset store and both sets of arrays allocated again
  // before its first atom, as in the fixture's SetUp.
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
  // Atom 3 is the first new hydrogen and does not lie on the C-C line, so atoms 1 to 3 span a
  // plane. With a normal of unit length, each product below is an atom's distance from that plane.
  const TVector3 normal = TVector3::OuterProd(TVector3{s.AtomX[2], s.AtomY[2], s.AtomZ[2]} - c1,
                                              TVector3{s.AtomX[3], s.AtomY[3], s.AtomZ[3]} - c1)
                              .GetNormalized();
  for (int i = 1; i <= 6; ++i)
    EXPECT_NEAR((TVector3{s.AtomX[i], s.AtomY[i], s.AtomZ[i]} - c1) * normal, 0.0, 1e-9) << i;

  ResetStore();
  AllocAtomArrays();
  AllocBondArrays();
  for (int i = 0; i < 6; ++i)
    addAtom("C", 6, 1.39 * std::cos(i * std::numbers::pi / 3),
            1.39 * std::sin(i * std::numbers::pi / 3), 0);
  // The modulo closes the ring: atom 5 bonds to 6, and atom 6 to 6 % 6 + 1 = 1. These 6 bonds and
  // 6 new C-H bonds make the 12 checked below.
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
  // The oxygen has one bond and takes one hydrogen, the carbon takes three. That fills both atoms,
  // so the next call must add nothing.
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

TEST_F(HydrogensTest, SelectedAtomRoutinesPlaceTheirGroups) {
  // Each routine on the second atom of a C-X pair, with the shape its name promises.
  const struct {
    const char* label;
    int element;
    int bondType;
    int (*routine)();
    int added;
    double angle;  // between the new hydrogens and the neighbour
  } cases[] = {
      {"methyl", 6, 1, AddThreeHydrogensToC1, 3, 109.47},
      {"=CH2", 6, 2, AddTwoHydrogensToC1, 2, 120.0},
      {"NH2", 7, 1, addn1h2, 2, 109.47},
      {"NH3", 7, 1, addn1h3, 3, 109.47},
      {"one hydrogen on a carbonyl carbon", 6, 2, N1AtomH1_C, 1, 120.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ResetStore();
    AllocAtomArrays();
    AllocBondArrays();
    // Steps left by the previous case would spoil the check that the routine records exactly one.
    ClearUndoRedo();
    addAtom("C", 6, 0, 0, 0);
    addAtom(c.element == 7 ? "N" : "C", c.element, 1.4, 0.1, 0);
    addBond(1, 2, c.bondType);
    RegenerateZmatrix();
    // The current atom is counted from 0 while the store's arrays count from 1, so index 1 selects
    // atom 2.
    Store().CurAtomIndex = 1;
    ASSERT_EQ(c.routine(), c.added);
    MoleculeStore& s = Store();
    EXPECT_EQ(s.AtomCount, 2 + c.added);
    EXPECT_EQ(s.UndoCount, 1);
    EXPECT_EQ(s.MoleculeChanged, 1);
    for (int h = 3; h <= s.AtomCount; ++h) {
      EXPECT_NE(FindBond(2, h), 0);
      // The length follows the heavy atom's radius: 0.31 + 0.76 = 1.07 on carbon and 0.31 + 0.71 =
      // 1.02 on nitrogen.
      EXPECT_NEAR(Distance3D(1, 2, h), 0.31 + (c.element == 7 ? 0.71 : 0.76), 1e-9);
      EXPECT_NEAR(degrees(bangle(1, 1, 2, h)), c.angle, 0.5);
      // The Z-matrix describes the new atom from the atom it sits on.
      EXPECT_EQ(s.AtomNA[h], 2);
      EXPECT_NEAR(s.AtomGeo[1][h], Distance3D(1, 2, h), 1e-9);
    }
    ASSERT_TRUE(UndoOrRedo(0));
    EXPECT_EQ(Store().AtomCount, 2);
  }
  // Two hydrogens of a chain carbon: tetrahedral around C2 of C-C-C.
  ResetStore();
  AllocAtomArrays();
  AllocBondArrays();
  addAtom("C", 6, 0, 0, 0);
  addAtom("C", 6, 1.52, 0, 0);
  addAtom("C", 6, 2.03, 1.43, 0);
  addBond(1, 2, 1);
  addBond(2, 3, 1);
  Store().CurAtomIndex = 1;
  ASSERT_EQ(AddTwoHydrogensToC2(), 2);
  EXPECT_NEAR(degrees(bangle(1, 4, 2, 5)), 109.47, 0.5);
  // This index lies far beyond the five atoms, and the routine must answer 0 added.
  Store().CurAtomIndex = 99;
  EXPECT_EQ(N1AtomH1_C(), 0);
}

// The hydrogens start 2.0 and 0.5 from the oxygen, one too far and one too near, and both must end
// at 0.66 + 0.31 = 0.97. Their angle, about 127 degrees, has to stay as it was, so only the
// lengths are corrected. Both changes share one undo step.
TEST_F(HydrogensTest, AdjustStructureRestoresHydrogenBondLengths) {
  addAtom("O", 8, 0, 0, 0);
  addAtom("H", 1, 2.0, 0, 0);
  addAtom("H", 1, -0.3, 0.4, 0);
  addBond(1, 2, 1);
  addBond(1, 3, 1);
  const double angle = bangle(1, 2, 1, 3);
  EXPECT_EQ(AdjustStructure(), 2);
  EXPECT_NEAR(Distance3D(1, 1, 2), 0.97, 1e-9);
  EXPECT_NEAR(Distance3D(1, 1, 3), 0.97, 1e-9);
  EXPECT_NEAR(bangle(1, 2, 1, 3), angle, 1e-12);
  EXPECT_EQ(Store().UndoCount, 1);
}

}  // namespace
}  // namespace model

#include "model/store_residues.h"

namespace model {
namespace {

// The index starts at 1, ignores case and gives variant names such as CYX the number of their
// parent residue. Water is no amino acid and gives 0. No store is needed, hence the plain TEST.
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
