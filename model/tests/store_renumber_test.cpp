#include "model/store_renumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/element_table.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/zmatrix.h"
#include "store_fixture.h"

namespace model {
namespace {

class StoreRenumberTest : public testing::StoreWithUndoTest {
 protected:
  void SetUp() override {
    StoreWithUndoTest::SetUp();
    m_messageId = messageHandlers().add([this](const std::string& m) { m_shown.push_back(m); });
  }
  void TearDown() override {
    messageHandlers().remove(m_messageId);
    StoreWithUndoTest::TearDown();
  }
  // Ethanol's heavy atoms and its hydroxyl hydrogen: C1-C2-O3-H4, numbered from the end.
  static void buildEthanol() {
    addAtom("H", 1, 3.0, 0.9, 0);
    addAtom("O", 8, 2.05, 1.0, 0);
    addAtom("C", 6, 1.54, 0, 0);
    addAtom("C", 6, 0, 0, 0);
    MakeBonds(0, 1);
    RegenerateZmatrix();
  }
  static std::vector<std::string> symbols() {
    std::vector<std::string> out;
    for (int i = 1; i <= Store().AtomCount; ++i) out.push_back(Store().AtomSymbol[i]);
    return out;
  }
  std::vector<std::string> m_shown;
  int m_messageId = 0;
};

TEST_F(StoreRenumberTest, ExchangeSwapsAtomsAndBondsWithOneUndoStep) {
  buildEthanol();
  MoleculeStore& s = Store();
  const double oh = Distance3D(1, 1, 2);
  ASSERT_TRUE(ExchangeAtomNumbers(0, 1, 4).done);
  EXPECT_EQ(symbols(), (std::vector<std::string>{"C", "O", "C", "H"}));
  EXPECT_DOUBLE_EQ(Distance3D(1, 4, 2), oh);
  EXPECT_NE(FindBond(4, 2), 0);
  EXPECT_NE(FindBond(1, 3), 0);
  EXPECT_EQ(FindBond(1, 2), 0);
  EXPECT_EQ(s.AtomNA[2], 1);
  EXPECT_EQ(s.MoleculeChanged, 1);
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(symbols(), (std::vector<std::string>{"H", "O", "C", "C"}));
  EXPECT_TRUE(m_shown.empty());
}

TEST_F(StoreRenumberTest, HoldConnectivityKeepsOrRefusesTheReferences) {
  buildEthanol();
  MoleculeStore& s = Store();
  // Kept: atoms 4 and 5 both refer to atoms 3, 2 and 1 only.
  addAtom("Cl", 17, 0, -3.0, 0);
  s.AtomNA[5] = 3;
  s.AtomNB[5] = 2;
  s.AtomNC[5] = 1;
  ASSERT_EQ(s.AtomNA[4], 3);
  ASSERT_TRUE(ExchangeAtomNumbers(1, 4, 5).done);
  EXPECT_EQ(symbols(), (std::vector<std::string>{"H", "O", "C", "Cl", "C"}));
  EXPECT_EQ(s.AtomNA[4], 3);
  EXPECT_EQ(s.AtomNA[5], 3);
  EXPECT_NE(FindBond(3, 5), 0);
  EXPECT_EQ(s.UndoCount, 1);

  // Refused: atom 2 would come before the atom it refers to.
  const StoreData before = s;
  const Exchange refused = ExchangeAtomNumbers(1, 1, 2);
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.refusal, "Unable to exchange numbers.");
  EXPECT_EQ(symbols(), (std::vector<std::string>{"H", "O", "C", "Cl", "C"}));
  EXPECT_EQ(s.AtomNA, before.AtomNA);
  EXPECT_EQ(s.UndoCount, 1);
  // Without the hold the same exchange is done and the Z-matrix rebuilt.
  ASSERT_TRUE(ExchangeAtomNumbers(0, 1, 2).done);
  EXPECT_EQ(symbols()[0], "O");
  EXPECT_EQ(s.AtomNA[2], 1);
  EXPECT_EQ(ExchangeAtomNumbers(0, 1, 9).refusal, "Unable to exchange numbers.");
}

TEST_F(StoreRenumberTest, ReorderGoesOutwardOverTheBonds) {
  buildEthanol();
  // A separate chlorine near the start atom comes after every bonded atom.
  addAtom("Cl", 17, 0, -3.0, 0);
  MoleculeStore& s = Store();
  const int bonds = s.BondCount;
  ReorderAtomsFrom(4);
  EXPECT_EQ(symbols(), (std::vector<std::string>{"C", "C", "O", "H", "Cl"}));
  EXPECT_EQ(s.BondCount, bonds);
  EXPECT_NE(FindBond(1, 2), 0);
  EXPECT_NE(FindBond(3, 4), 0);
  EXPECT_NEAR(Distance3D(1, 1, 2), 1.54, 1e-12);
  // The Z-matrix is rebuilt for the new order and gives back the same shape.
  gmetry();
  EXPECT_NEAR((TVector3{s.AtomCoord[1][3], s.AtomCoord[2][3], s.AtomCoord[3][3]} -
               TVector3{s.AtomCoord[1][2], s.AtomCoord[2][2], s.AtomCoord[3][2]})
                  .Norm(),
              Distance3D(1, 3, 2), 1e-9);
  ReorderAtomsFrom(0);
  EXPECT_EQ(symbols()[0], "C");
}

// Every atom refers to as many distinct earlier atoms as its place needs.
void expectValidReferences() {
  const MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    SCOPED_TRACE(i);
    const int refs[] = {s.AtomNA[i], s.AtomNB[i], s.AtomNC[i]};
    for (int k = 0; k < std::min(i - 1, 3); ++k) {
      EXPECT_GE(refs[k], 1);
      EXPECT_LT(refs[k], i);
      for (int j = 0; j < k; ++j) EXPECT_NE(refs[j], refs[k]);
    }
  }
}

TEST_F(StoreRenumberTest, LastAtomMovesBehindAnEarlierOne) {
  buildEthanol();
  addAtom("H", 1, -0.5, -0.9, 0);
  addBond(4, 5, 1);
  Store().AtomFlagText[2][5] = "ALA";
  MoveLastAtomTo(2, 1);
  EXPECT_EQ(symbols(), (std::vector<std::string>{"H", "O", "H", "C", "C"}));
  EXPECT_EQ(Store().AtomFlagText[2][3], "ALA");
  EXPECT_NE(FindBond(3, 5), 0);
  EXPECT_NE(FindBond(2, 1), 0);
  MoveLastAtomTo(5, 0);
  EXPECT_EQ(symbols(), (std::vector<std::string>{"H", "O", "H", "C", "C"}));
}

TEST_F(StoreRenumberTest, InsertDummyAtomBehindTheSelectedAtom) {
  buildEthanol();
  MoleculeStore& s = Store();
  // The selected list line counts from 0: atom 2.
  s.CurAtomIndex = 1;
  const std::vector<int> na = {s.AtomNA[3], s.AtomNA[4]};
  ASSERT_TRUE(InsertDummyAtom());
  EXPECT_EQ(symbols(), (std::vector<std::string>{"H", "O", "X", "C", "C"}));
  EXPECT_TRUE(IsDummyElement(s.AtomElement[3]));
  EXPECT_EQ(s.CurAtomIndex, 2);
  EXPECT_EQ(s.AtomNA[3], 2);
  EXPECT_NEAR(s.AtomGeo[1][3], 1.0, 1e-12);
  std::vector<int> neighbours;
  ASSERT_GE(FindNeighbours(2, neighbours), 1);
  EXPECT_NEAR(bangle(1, neighbours[1], 2, 3) * 180 / 3.14159265358979323846, 90.0, 1e-9);
  // The later atoms keep their references, renumbered, and their bonds.
  for (std::size_t k = 0; k < 2; ++k)
    EXPECT_EQ(s.AtomNA[4 + static_cast<int>(k)], na[k] + (na[k] > 2));
  EXPECT_NE(FindBond(4, 5), 0);
  EXPECT_EQ(CountAtomBondsOf(3), 0);
  expectValidReferences();
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 4);

  // Behind atom 1 the atoms pushed into the first four get the references they now need.
  s.CurAtomIndex = 0;
  ASSERT_TRUE(InsertDummyAtom());
  EXPECT_EQ(symbols(), (std::vector<std::string>{"H", "X", "O", "C", "C"}));
  expectValidReferences();
  gmetry();
  EXPECT_NEAR(Distance3D(0, 1, 2), 1.0, 1e-9);

  // Without a selected atom, or past the last one, nothing is inserted.
  for (const int line : {-1, 5}) {
    s.CurAtomIndex = line;
    EXPECT_FALSE(InsertDummyAtom());
    EXPECT_EQ(s.AtomCount, 5);
  }
}

}  // namespace
}  // namespace model
