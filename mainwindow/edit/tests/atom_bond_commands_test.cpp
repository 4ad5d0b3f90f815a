#include "mainwindow/edit/atom_bond_commands.h"

#include <gtest/gtest.h>

#include "mainwindow/edit/tests/edit_fixture.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"

namespace edit {
namespace {

// H3-O2-O1-H4 (the element table is not loaded here, so the bonds are set by hand).
void chainWithBonds() {
  testing::buildMolecule(testing::kChain);
  model::AllocBondArrays();
  model::addBond(1, 2, 1);
  model::addBond(2, 3, 1);
  model::addBond(1, 4, 1);
}

// Atom 3 refers to atoms 2 and 1 only, atom 4 to 1, 2 and 3: removing atom 4 keeps every
// reference, removing atom 3 is refused by the callers because atom 4 uses it.
TEST(AtomBondCommandsTest, ReferencesDecideHowAnAtomCanGo) {
  chainWithBonds();
  EXPECT_EQ(AtomsReferringTo(3), (std::vector<int>{4}));
  EXPECT_EQ(ReferringAtomLines(3), (std::vector<std::string>{"4 H 1 2 3"}));
  EXPECT_TRUE(AtomsReferringTo(4).empty());
  const double length = testing::distance(2, 3);
  RemoveAtomKeepingZmatrix(4);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.BondCount, 2);
  EXPECT_EQ(model::FindBond(1, 4), 0);
  EXPECT_NEAR(testing::distance(2, 3), length, 1e-9);
  // Atom 1 goes: the rest gets new references among themselves.
  RemoveAtomRegenerating(1);
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_EQ(s.AtomNA[2], 1);
  EXPECT_NEAR(testing::distance(1, 2), length, 1e-9);
}

TEST(AtomBondCommandsTest, ReorderStartsAtTheCentralBranchedAtom) {
  chainWithBonds();
  const int start = ReorderStartAtom();
  // Only the two oxygens have two bonds; the nearer to the origin wins.
  ASSERT_TRUE(start == 1 || start == 2);
  model::MoleculeStore& s = model::Store();
  const auto r2 = [&](int i) {
    return s.AtomX[i] * s.AtomX[i] + s.AtomY[i] * s.AtomY[i] + s.AtomZ[i] * s.AtomZ[i];
  };
  EXPECT_LE(r2(start), r2(3 - start));
  // Without bonds there is no start.
  s.BondCount = 0;
  EXPECT_EQ(ReorderStartAtom(), 0);
}

}  // namespace
}  // namespace edit
