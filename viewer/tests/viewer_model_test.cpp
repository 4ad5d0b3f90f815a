/*
 * Checks the model's own calculations: molecules and masses, bond perception, display groups,
 * array growth, centring and cell corners. Each test fills the fixture's model with a few atoms,
 * runs the functions in the order the readers use them, and compares the results with values
 * worked out by hand. Atoms, bonds and molecules count from 1. Some tests also compare logged
 * lines word for word, so changing a log text breaks them.
 */
#include "viewer/viewer_model.h"

#include <gtest/gtest.h>

#include "viewer/tests/viewer_fixture.h"

namespace viewer {
namespace {

using ViewerModelTest = testing::ViewerTest;

TEST_F(ViewerModelTest, BondsOfTypeFiveMarkAtomsBondedButJoinNoMolecule) {
  setAtoms({{6, 0, 0, 0}, {6, 1.5, 0, 0}, {8, 3, 0, 0}});
  // Both bonds are of type 5, so the chain 1-2-3 falls apart into three molecules, numbered in
  // atom order, although each atom is marked as bonded.
  setBonds({{1, 2, 5}, {2, 3, 5}});
  NumberMolecules(m_model);
  EXPECT_EQ(m_model.moleculeCount, 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(m_model.moleculeNumber[i], i);
    EXPECT_TRUE(m_model.bonded[i]);
  }
  EXPECT_TRUE(m_recorder.logged("nmols 3"));

  // The second bond names its higher atom first; the three atoms must still end up in one
  // molecule.
  setBonds({{1, 2, 1}, {3, 2, 2}});
  NumberMolecules(m_model);
  EXPECT_EQ(m_model.moleculeCount, 1);
}

TEST_F(ViewerModelTest, MassClassesFollowFirstAppearanceWithinTolerance) {
  // Three molecules: C, O, C. An element mass nudged below 1e-7 still falls in class 1.
  setAtoms({{6, 0, 0, 0}, {8, 5, 0, 0}, {6, 10, 0, 0}});
  // The order matters: masses are summed over the molecules numbered here, and the classes compare
  // those masses.
  NumberMolecules(m_model);
  CalcMoleculeMasses(m_model);
  // Molecule 3 now differs from molecule 1 by 5e-8, under the tolerance, so it joins class 1 and
  // only two classes remain.
  m_model.moleculeMass[3] += 5e-8;
  ClassifyMoleculeMasses(m_model);
  ASSERT_EQ(m_model.distinctMasses.size(), 2u);
  EXPECT_EQ(m_model.massClass[1], 1);
  EXPECT_EQ(m_model.massClass[2], 2);
  EXPECT_EQ(m_model.massClass[3], 1);
  EXPECT_TRUE(m_recorder.logged("nmwt 2"));
}

TEST_F(ViewerModelTest, BondPerceptionIsStrictAndSkipsHydrogenPairsAndDummies) {
  // Carbon covalent radius 0.77: reach (0.77 + 0.77) * 1.15 in single precision.
  const float reach = (0.77f + 0.77f) * 1.15f;
  // The reach is about 1.771 for C-C, 0.736 for H-H, 1.4605 for C with entry 104 and 1.2535 for
  // C-H. The hydrogen and dummy cases lie well inside their reach, so distance alone would bond
  // them and only the element rules can refuse.
  struct Case {
    const char* label;
    int e1, e2;
    float distance;
    bool bonded;
  } cases[] = {
      {"inside", 6, 6, reach - 0.01f, true},
      {"exactly at the reach", 6, 6, reach, false},
      {"hydrogens touching", 1, 1, 0.1f, false},
      {"dummy entry", 6, 104, 0.5f, false},
      {"c-h", 6, 1, 1.09f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    setAtoms({{float(c.e1), 0, 0, 0}, {float(c.e2), c.distance, 0, 0}});
    EXPECT_EQ(IsBonded(m_model, 1, 2), c.bonded);
    // An atom is at distance 0 from itself, which must not count as a bond.
    EXPECT_FALSE(IsBonded(m_model, 1, 1));
  }
  // Symbols are compared without case: "h" written in lower case still counts.
  setAtoms({{1, 0, 0, 0}, {1, 0.1f, 0, 0}});
  m_model.symbol[1] = "h";
  EXPECT_FALSE(IsBonded(m_model, 1, 2));
}

TEST_F(ViewerModelTest, PerceivedBondsGrowPastTheirSlots) {
  std::vector<std::array<float, 4>> atoms;
  // The atoms sit in two columns 0.5 apart and at most 0.11 in height, so the longest distance is
  // about 0.512, far below the C-C reach of 1.771. Each of the 66 pairs therefore bonds.
  for (int i = 0; i < 12; ++i) atoms.push_back({6, float(i % 2) * 0.5f, 0, float(i) * 0.01f});
  setAtoms(atoms);
  // Five slots cannot hold 66 bonds, so perception has to enlarge the array while it runs.
  m_model.bonds.resize(5);
  PerceiveBonds(m_model);
  EXPECT_EQ(m_model.bondCount, 12 * 11 / 2);
  EXPECT_EQ(m_model.bonds[1].type, 0);
}

TEST_F(ViewerModelTest, DisplayGroupsWrapAtNineAndHideCellCorners) {
  setAtoms({{6, 0, 0, 0}, {112, 0, 0, 0}});
  // Nine groups are used in turn: molecule 9 keeps group 9 and molecule 10 starts again at 1.
  m_model.moleculeNumber[1] = 10;
  m_model.moleculeNumber[2] = 1;
  m_model.preferences.byTurn = true;
  m_model.preferences.modelCode[1] = "BS";
  m_model.preferences.colourName[1] = "Gold";
  m_model.display.rainbow = true;
  DisplayGroup g = GetAtomDisplayGroup(m_model, 1);
  EXPECT_EQ(g.group, 1);
  EXPECT_EQ(g.modelCode, "BS");
  EXPECT_FLOAT_EQ(g.red, 0.75f);
  m_model.moleculeNumber[1] = 9;
  EXPECT_EQ(GetAtomDisplayGroup(m_model, 1).group, 9);
  // The corner atom gets group 0 and no model code although its molecule number is 1, so its
  // element decides before the molecule does.
  g = GetAtomDisplayGroup(m_model, 2);
  EXPECT_EQ(g.group, 0);
  EXPECT_EQ(g.modelCode, "");
  EXPECT_FLOAT_EQ(g.green, 0.6f);
  // Hiding a group gives its atoms -1, which differs from the corner's 0.
  m_model.display.groupVisible[9] = false;
  EXPECT_EQ(GetAtomDisplayGroup(m_model, 1).group, -1);
}

TEST_F(ViewerModelTest, ColourNamesAreCaseSensitive) {
  float r, g, b;
  ColorNameToRGB("Orange", r, g, b);
  EXPECT_FLOAT_EQ(r, 1);
  EXPECT_FLOAT_EQ(g, 0.647f);
  EXPECT_FLOAT_EQ(b, 0);
  // Lower-case "blue" matches no name and falls back to a grey of 0.6.
  ColorNameToRGB("blue", r, g, b);
  EXPECT_FLOAT_EQ(r, 0.6f);
  EXPECT_FLOAT_EQ(b, 0.6f);
}

TEST_F(ViewerModelTest, SmallCapacitiesStillHoldEveryIndex) {
  // Tiny starting capacities are where a growth step could round down to nothing. Index i needs at
  // least i + 1 slots, hence the strict comparison.
  for (int start = 1; start <= 6; ++start) {
    SCOPED_TRACE(start);
    m_model.atomCapacity = start;
    ResizeModelArrays(m_model);
    for (int i = 1; i <= 40; ++i) {
      GrowAtomArrays(m_model, i);
      ASSERT_GT(m_model.x.size(), std::size_t(i));
    }
  }
}

TEST_F(ViewerModelTest, FrameCapacityGrowsByThirtyAndRefusesOnLowMemory) {
  m_model.frameCapacity = 10;
  m_model.memoryStatus = [](unsigned long long& t, unsigned long long& a) {
    t = 8ULL << 30;
    // The hook reports bytes; the log shows KB with thousands separators, so 1234567 * 1024
    // appears as 1,234,567.
    a = 1234567ULL * 1024;
  };
  // With capacity 10, frame 8 still fits but frame 9 already triggers growth, so the arrays grow
  // before the last slot is reached.
  EXPECT_TRUE(CheckFrameCapacity(m_model, 8));
  EXPECT_EQ(m_model.frameCapacity, 10);
  EXPECT_TRUE(CheckFrameCapacity(m_model, 9));
  EXPECT_EQ(m_model.frameCapacity, 40);
  EXPECT_TRUE(m_recorder.logged("redimcheck2 9 40"));
  EXPECT_TRUE(m_recorder.logged("AvailPhys    1,234,567 KB"));
  // Frame 10 fits easily in 40 slots, yet it is refused: the stored memory figure is tested
  // whether or not growth is due. The hook still reports plenty, so the stored figure is the one
  // that counts.
  m_model.availableMemoryKb = 31999;
  EXPECT_FALSE(CheckFrameCapacity(m_model, 10));
  ASSERT_EQ(m_recorder.messages.size(), 1u);
  EXPECT_EQ(m_recorder.messages[0], "lack of memory");
}

TEST_F(ViewerModelTest, CentreOnMassMovesTheWeightedCentreToTheOrigin) {
  setAtoms({{8, 0, 0, 0}, {1, 2, 0, 0}});
  CentreOnMass(m_model);
  // The centre lies at 2 * 1.008 / 17.007, about 0.1185, so the oxygen moves to -0.1185 and the
  // hydrogen to 1.8815.
  const float expected = -2.0f * 1.008f / (15.999f + 1.008f);
  EXPECT_NEAR(m_model.x[1], expected, 1e-5);
  EXPECT_NEAR(m_model.extent, 1.0f, 1e-5);  // (|x1| + |x2|) / 2 = 2 / 2
  // No mass at all: nothing moves and nothing divides by zero.
  setAtoms({{112, 1, 1, 1}});
  CentreOnMass(m_model);
  EXPECT_FLOAT_EQ(m_model.x[1], 1);
}

TEST_F(ViewerModelTest, CellCornersUseTheCornerElementInOrder) {
  setAtoms({{6, 0, 0, 0}});
  // Three different lengths on three axes make any swapped corner visible.
  const model::TVector3 a{1, 0, 0}, b{0, 2, 0}, c{0, 0, 3};
  AddCellCornerAtoms(m_model, a, b, c);
  ASSERT_EQ(m_model.atomCount, 9);
  // ReadFerrunelTrajectory draws the cell edges by these positions: its edge 4-7 joins c to a + c.
  // Changing the order here means changing its edge table too.
  const float expected[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3},
                                {1, 2, 0}, {0, 2, 3}, {1, 0, 3}, {1, 2, 3}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(m_model.element[2 + k], kCellCornerElement);
    EXPECT_FLOAT_EQ(m_model.x[2 + k], expected[k][0]);
    EXPECT_FLOAT_EQ(m_model.y[2 + k], expected[k][1]);
    EXPECT_FLOAT_EQ(m_model.z[2 + k], expected[k][2]);
  }
  // With 101 elements the corners still carry the corner element and so are recognised.
  m_model.elementCount = m_model.totalElementCount = 101;
  AddCellCornerAtoms(m_model, a, b, c);
  EXPECT_EQ(m_model.element[m_model.atomCount], kCellCornerElement);
}

TEST_F(ViewerModelTest, ElementOutsideTheTableIsARangeError) {
  setAtoms({{6, 0, 0, 0}});
  // Set after setAtoms, which would itself index the table with this number.
  m_model.element[1] = 300;
  EXPECT_THROW(MeasureModelExtent(m_model), std::out_of_range);
}

}  // namespace
}  // namespace viewer
