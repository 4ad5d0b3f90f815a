/*
 * Runs the commands that edit and bond the molecule in Store(), then checks the store's own
 * arrays. A test adds a few atoms, calls a command and reads back counts, bonds, coordinates or
 * Z-matrix entries. Atom numbers start at 1 and follow the order of the addAtom calls; FindBond
 * gives 0 for no bond.
 */
#include "model/store_editing.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/redraw.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/store_molecules.h"
#include "model/undo_redo.h"
#include "store_fixture.h"
#include "temp_dir.h"

namespace model {
namespace {

class StoreEditingTest : public testing::StoreWithUndoTest {
 protected:
  void SetUp() override {
    StoreWithUndoTest::SetUp();
    // The base SetUp replaces the whole element table, which has no sulphur, so this must come
    // after it. An S-S pair now sums to 2.10.
    ElementEntries.covRadius[16] = 1.05;
  }
};

// Butane-like chain C1-C2-C3-C4 in a zig-zag.
void buildChain() {
  addAtom("C", 6, 0, 0, 0);
  addAtom("C", 6, 1.54, 0, 0);
  addAtom("C", 6, 2.05, 1.45, 0);
  addAtom("C", 6, 3.59, 1.45, 0.3);
  // Chain neighbours are 1.54 to 1.57 apart, close to two carbon radii (1.52). C1 and C3 are 2.51
  // apart and stay unbonded.
  MakeBonds(0, 1);
}

// A command that calls another command: the outer end puts the check back.
TEST_F(StoreEditingTest, NestedModelEditsRestoreTheCentringOnce) {
  buildChain();
  Store().CentreAtOrigin = true;
  BeginModelEdit();
  BeginModelEdit();
  EXPECT_FALSE(Store().CentreAtOrigin);
  EndModelEdit();
  EXPECT_FALSE(Store().CentreAtOrigin);
  EndModelEdit();
  EXPECT_TRUE(Store().CentreAtOrigin);
}

// Atoms 2 and 3 are both marked, but 3 is also the argument and survives. Only atom 2 goes, so old
// atoms 3 and 4 become 2 and 3, the returned 2 matches the new number of old atom 3, and bond 3-4
// is found as 2-3.
TEST_F(StoreEditingTest, DeleteMarkedAtomsKeepsBondsAndRenumbers) {
  buildChain();
  MoleculeStore& s = Store();
  s.AtomSymbol[4] = "C4";
  s.AtomWork[2] = 1;
  s.AtomWork[3] = 1;
  EXPECT_EQ(DeleteMarkedAtoms(3), 2);
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomSymbol[3], "C4");
  EXPECT_EQ(s.BondCount, 1);
  EXPECT_NE(FindBond(2, 3), 0);
  EXPECT_EQ(s.AtomFlagText[1][3], "1");
  EXPECT_EQ(s.AtomNA[2], 1);
}

TEST_F(StoreEditingTest, BondTypesCycleAsOneUndoStepEach) {
  buildChain();
  int redraws = 0;
  const int id = redrawHandlers().add([&] { ++redraws; });
  MoleculeStore& s = Store();
  ASSERT_TRUE(AddOrCycleBond(1, 3));
  const int k = FindBond(1, 3);
  ASSERT_NE(k, 0);
  // The first call creates the bond and these five change its type, which makes six redraws and
  // six undo steps. One undo then goes from 1 back to 5.
  const int expected[] = {4, 2, 3, 5, 1};
  for (int t : expected) {
    ASSERT_TRUE(AddOrCycleBond(3, 1));
    EXPECT_EQ(s.BondType[k], t);
  }
  EXPECT_EQ(redraws, 6);
  EXPECT_EQ(s.UndoCount, 6);
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.BondType[k], 5);
  redrawHandlers().remove(id);
}

TEST_F(StoreEditingTest, GroupDihedralTurnsOnlyTheGroup) {
  buildChain();
  MoleculeStore& s = Store();
  const double before = CalcDihedral(1, 1, 2, 3, 4);
  EXPECT_EQ(MarkGroup(2, 3), 0);  // atoms 3 and 4, beyond atom 2
  ASSERT_TRUE(SetDihedralOfGroup(1, 2, 3, 60.0));
  double after = CalcDihedral(1, 1, 2, 3, 4) - before;
  // The chain starts near 168 degrees, so a 60 degree turn can cross 180 and make the plain
  // difference -300. The remainder folds that back to 60.
  after = std::remainder(after, 2 * std::numbers::pi);
  EXPECT_NEAR(std::fabs(after) * 180 / std::numbers::pi, 60.0, 1e-9);
  EXPECT_NEAR(Distance3D(1, 3, 4), 1.54 * std::sqrt(1 + 0.3 * 0.3 / (1.54 * 1.54)), 1e-9);
  EXPECT_DOUBLE_EQ(s.AtomX[1], 0.0);
  EXPECT_NEAR(s.AtomGeo[3][4] * std::numbers::pi / 180, CalcDihedral(1, 4, 3, 2, 1), 1e-9);
}

TEST_F(StoreEditingTest, BondsByResidueAndDisulphides) {
  MoleculeStore& s = Store();
  const struct {
    const char* symbol;
    int element;
    double x;
    const char* residue;
  } atoms[] = {{"C", 6, 0.0, "1"},
               {"S", 16, 1.8, "1"},
               {"S", 16, 3.85, "2"},
               {"C", 6, 5.65, "2"},
               {"C", 6, 7.1, "3"}};
  for (const auto& a : atoms) {
    const int i = addAtom(a.symbol, a.element, a.x, 0, 0);
    s.AtomFlagText[1][i] = a.residue;
    s.AtomFlagText[2][i] = "CYS";
  }
  // Atoms 4 and 5 are only 1.45 apart, closer than the 2.05 of the S-S bridge, so distance alone
  // would not keep them unbonded.
  MakeBondsByResidue();
  EXPECT_NE(FindBond(1, 2), 0);
  EXPECT_NE(FindBond(3, 4), 0);
  EXPECT_NE(FindBond(2, 3), 0);  // the bridge
  EXPECT_EQ(FindBond(4, 5), 0);  // residues are not joined
  EXPECT_EQ(s.BondCount, 3);
}

// A .gro's two-residue chain, a water with a sodium ion 2.4 Å from its oxygen, then a
// chloride 2.8 Å past the sodium: each ion is a residue of its own and stays unbonded, the
// water keeps its two bonds and the chain the bond that joins its residues.
TEST_F(StoreEditingTest, LoneResiduesStayUnbondedInDistanceBonds) {
  MoleculeStore& s = Store();
  ElementEntries.symbol[11] = "Na";
  ElementEntries.covRadius[11] = 1.54;
  const struct {
    const char* symbol;
    int element;
    double x, y;
    const char* number;
    const char* residue;
  } atoms[] = {{"C", 6, -9.0, 0, "1", "ALA"},    {"C", 6, -7.5, 0, "1", "ALA"},
               {"C", 6, -6.0, 0, "2", "ALA"},    {"C", 6, -4.5, 0, "2", "ALA"},
               {"O", 8, 0.0, 0, "3", "SOL"},     {"H", 1, -0.76, 0.59, "3", "SOL"},
               {"H", 1, 0.76, 0.59, "3", "SOL"}, {"Na", 11, 0.0, -2.4, "4", "NA"},
               {"Cl", 17, 0.0, -5.2, "5", "CL"}};
  for (const auto& a : atoms) {
    const int i = addAtom(a.symbol, a.element, a.x, a.y, 0);
    s.AtomFlagText[1][i] = a.number;
    s.AtomFlagText[2][i] = a.residue;
  }
  MakeBonds(0, 1);
  // Plain distance bonding has to link both ions first, or the final count would prove nothing.
  // The second routine must then leave out 5-8 and 8-9.
  ASSERT_NE(FindBond(5, 8), 0) << "the case needs an ion within bonding distance";
  ASSERT_NE(FindBond(8, 9), 0);
  MakeBondsApartFromLoneResidues();
  for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {5, 6}, {5, 7}})
    EXPECT_NE(FindBond(a, b), 0) << a << "-" << b;
  EXPECT_EQ(s.BondCount, 5);
}

}  // namespace
}  // namespace model
