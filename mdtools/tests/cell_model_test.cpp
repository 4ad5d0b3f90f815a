/*
 * Checks how two periodic cells are repeated and stacked into one interface cell, and how the
 * typed input for this is judged and previewed. The model tests build small cells with one to
 * three atoms, run StackCells, RepeatCell or Join, and compare vectors, positions, bonds and
 * charges with values that can be worked out by hand. The input tests start from one valid set of
 * texts and change a field or two per case. Atoms and bonds in the model are numbered from 1.
 */
#include "mdtools/cell_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace mdtools {
namespace {

// A cell with the given vectors and atoms (name, position), bonds between them, all axes
// periodic.
TCellModel cell(TVector3 a, TVector3 b, TVector3 c, const std::vector<TVector3>& atoms,
                const std::vector<std::pair<int, int>>& bonds = {}) {
  // Init and resize come before the filling, since the arrays must have room for the last index.
  // Index 0 of each array is left alone, so the pairs in bonds also count atoms from 1.
  TCellModel m;
  m.Init();
  m.cell_exist = true;
  m.v_a = a;
  m.v_b = b;
  m.v_c = c;
  m.cell_bc = {"p", "p", "p"};
  m.resize(static_cast<int>(atoms.size()), static_cast<int>(bonds.size()));
  m.nAtom = static_cast<int>(atoms.size());
  m.nBond = static_cast<int>(bonds.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    m.atom_name[i + 1] = "C";
    m.v_xyz[i + 1] = atoms[i];
  }
  for (std::size_t j = 0; j < bonds.size(); ++j) {
    m.bond1[j + 1] = bonds[j].first;
    m.bond2[j + 1] = bonds[j].second;
    m.bond_type[j + 1] = 1;
  }
  return m;
}

TCellModel cube(double edge, const std::vector<TVector3>& atoms,
                const std::vector<std::pair<int, int>>& bonds = {}) {
  return cell({edge, 0, 0}, {0, edge, 0}, {0, 0, edge}, atoms, bonds);
}

// Positions come out of floating-point sums, so they are compared within 1e-9 and not for
// equality.
void expectNear(const TVector3& got, const TVector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

// The interval of 3 appears once between the cells and as 1.5 at each end, so the length is 10 +
// 10 + 2 x 3 = 26. Atoms of the first cell rise by 1.5, those of the second by 1.5 + 10 + 3 =
// 14.5.
TEST(CellModelTest, TwoIdenticalCellsStackWithHalfAnIntervalAtBothEnds) {
  TCellModel first = cube(10, {{1, 2, 3}, {1, 2, 4.5}}, {{1, 2}});
  first.Move({-5, 0, 0});  // the origin goes back to 0 in the build
  const TCellModel r = StackCells(first, first, 2, {1, 1, 1}, {1, 1, 1}, 3, false);
  ASSERT_EQ(r.nAtom, 4);
  EXPECT_EQ(r.nBond, 2);
  EXPECT_TRUE(r.cell_exist);
  expectNear(r.v_c, {0, 0, 26});
  expectNear(r.v_a, {10, 0, 0});
  expectNear(r.v_xyz[1], {1, 2, 4.5});
  expectNear(r.v_xyz[3], {1, 2, 3 + 14.5});
  // The second cell's atoms follow the two of the first, so its bond 1-2 becomes 3-4.
  EXPECT_EQ(r.bond1[2], 3);
  EXPECT_EQ(r.bond2[2], 4);
}

// The stacking axis is put last and back again: along a the cell grows along x.
TEST(CellModelTest, StackingAlongATheCellGrowsAlongA) {
  const TCellModel one = cube(8, {{1, 1, 1}});
  // Two copies of the first cell and one of the second give 24, plus two intervals of 2. The half
  // interval moves the first atom to 2 and its copy to 10; the second cell begins at 1 + 16 + 2 =
  // 19, which puts its atom at 20.
  const TCellModel r = StackCells(one, one, 0, {2, 1, 1}, {1, 1, 1}, 2, false);
  ASSERT_EQ(r.nAtom, 3);
  expectNear(r.v_a, {24 + 4, 0, 0});
  expectNear(r.v_b, {0, 8, 0});
  expectNear(r.v_c, {0, 0, 8});
  expectNear(r.v_xyz[1], {2, 1, 1});
  expectNear(r.v_xyz[2], {10, 1, 1});
  expectNear(r.v_xyz[3], {16 + 3 + 1, 1, 1});
}

TEST(CellModelTest, BondsAcrossTheBoundaryJoinTheNearestImage) {
  // Atom 1 near x = 0, atom 2 near x = 10: their bond crosses the a boundary.
  TCellModel m = cube(10, {{0.5, 5, 5}, {9.5, 5, 5}, {5, 5, 5}}, {{1, 2}, {3, 1}});
  // Each block adds 3 to the atom numbers, so atom 2 of block 1 is 5. Atoms 1 and 5 end up at 0.5
  // and 19.5, only 1 apart across the boundary of the cell of length 20. The bonds are laid out
  // block by block too: source bond 1 is found at 1 and 3, source bond 2 at 2 and 4.
  m.RepeatCell(2, 1, 1);
  ASSERT_EQ(m.nAtom, 6);
  ASSERT_EQ(m.nBond, 4);
  expectNear(m.v_a, {20, 0, 0});
  // Block 0's copy reaches into block 1, block 1's wraps round to block 0.
  EXPECT_EQ(m.bond1[1], 1);
  EXPECT_EQ(m.bond2[1], 5);
  EXPECT_EQ(m.bond1[3], 4);
  EXPECT_EQ(m.bond2[3], 2);
  // A bond inside the cell stays inside its block.
  EXPECT_EQ(m.bond1[4], 6);
  EXPECT_EQ(m.bond2[4], 4);
  expectNear(m.v_xyz[5], {19.5, 5, 5});

  // Across c, stacked along c: the bond is dropped, the one inside kept.
  TCellModel c = cube(10, {{5, 5, 0.5}, {5, 5, 9.5}, {5, 5, 5}}, {{1, 2}, {3, 1}});
  // Each cell loses its bond 1-2, because the interval now separates the two ends it joined. What
  // is left is 3-1 from the first cell and 6-4 from the second.
  const TCellModel r = StackCells(c, c, 2, {1, 1, 1}, {1, 1, 1}, 3, false);
  ASSERT_EQ(r.nBond, 2);
  EXPECT_EQ(r.bond1[1], 3);
  EXPECT_EQ(r.bond1[2], 6);
}

// The cell with a = 10 is widened to 12 whichever place it has in the stack. Its atom goes from 1
// to 2, a shift by half the difference; scaling the position would have given 1.2.
TEST(CellModelTest, AdjustInterfaceStretchesTheShorterCell) {
  const TCellModel small = cell({10, 0, 0}, {0, 12, 0}, {0, 0, 8}, {{1, 1, 1}});
  const TCellModel large = cell({12, 0, 0}, {0, 12, 0}, {0, 0, 8}, {{1, 1, 1}});
  for (const bool smallFirst : {true, false}) {
    SCOPED_TRACE(smallFirst);
    const TCellModel r = smallFirst ? StackCells(small, large, 2, {1, 1, 1}, {1, 1, 1}, 0, true)
                                    : StackCells(large, small, 2, {1, 1, 1}, {1, 1, 1}, 0, true);
    expectNear(r.v_a, {12, 0, 0});
    // Atoms keep the order of the arguments, so the atom of the smaller cell is number 1 or 2
    // depending on which cell came first.
    const TVector3 moved = r.v_xyz[smallFirst ? 1 : 2], kept = r.v_xyz[smallFirst ? 2 : 1];
    EXPECT_NEAR(moved.x, 2, 1e-9);
    EXPECT_NEAR(kept.x, 1, 1e-9);
  }
}

TEST(CellModelTest, AnAxisStaysFreeOnlyWhenBothCellsAreFree) {
  TCellModel one = cube(5, {{1, 1, 1}}), two = cube(5, {{1, 1, 1}});
  // Axis a is free in both cells and stays free. Axis b is free in one only and becomes periodic.
  one.cell_bc = {"f", "f", "p"};
  two.cell_bc = {"f", "p", "p"};
  const TCellModel r = StackCells(one, two, 2, {1, 1, 1}, {1, 1, 1}, 1, false);
  EXPECT_EQ(r.cell_bc, (std::array<std::string, 3>{"f", "p", "p"}));
}

TEST(CellModelTest, JoinKeepsChargesAndMarksMixedKindsAsUserCharges) {
  TCellModel a = cube(5, {{1, 1, 1}}), b = cube(5, {{2, 2, 2}});
  a.charge_type = 2;
  a.charge[1] = -0.5;
  TCellModel r;
  r.Init();
  // Joining kind 2 into a model fresh from Init already counts as mixed and gives 4, while the
  // charge itself is kept. The last part of the test shows that two models with the initial kind
  // stay at 0.
  r.Join(a, {});
  EXPECT_EQ(r.charge_type, 4);
  r.Join(b, {0, 0, 1});
  EXPECT_EQ(r.charge_type, 4);
  EXPECT_EQ(r.charge[1], -0.5);
  EXPECT_EQ(r.charge[2], 0);
  expectNear(r.v_xyz[2], {2, 2, 3});
  TCellModel none;
  none.Init();
  none.Join(b, {});
  EXPECT_EQ(none.charge_type, 0);
}

// A valid starting point: the cells agree in a and b, differ in c, and are stacked along c by
// default. The values are text, as typed by the user, so that the cases can also put in words and
// empty fields.
InterfaceInput input() {
  InterfaceInput in;
  in.lattice = {{{"10", "12", "8", "90", "90", "90"}, {"10", "12", "6", "90", "90", "90"}}};
  in.interval = "3";
  in.counts = {{{"1", "1", "2"}, {"1", "1", "1"}}};
  return in;
}

// Each case spoils the valid input and expects the exact message, empty when the input is
// accepted. An interval of 0 is allowed, a negative one is not, and repeat numbers must be whole
// and at least 1.
TEST(InterfaceInputTest, EveryCheckHasItsMessage) {
  struct Case {
    void (*change)(InterfaceInput&);
    std::string message;
  };
  const Case cases[] = {
      {[](InterfaceInput&) {}, ""},
      {[](InterfaceInput& in) { in.interval = "0"; }, ""},
      {[](InterfaceInput& in) { in.lattice[0][1] = "x"; },
       "Invalid lattice constants of the first cell."},
      {[](InterfaceInput& in) { in.lattice[1][4] = "0"; },
       "Invalid lattice constants of the second cell."},
      {[](InterfaceInput& in) { in.lattice[1][5] = "120"; },
       "Alpha, Beta and Gamma of the cells must be same."},
      {[](InterfaceInput& in) { in.interval = "-1"; }, "Invalid interval."},
      {[](InterfaceInput& in) { in.interval = "gap"; }, "Invalid interval."},
      {[](InterfaceInput& in) { in.counts[1][2] = "0"; }, "Invalid repeat number."},
      {[](InterfaceInput& in) { in.counts[0][0] = "1.5"; }, "Invalid repeat number."},
      {[](InterfaceInput& in) { in.lattice[1][0] = "11"; }, "Inteface must be same shape."},
      {[](InterfaceInput& in) {
         in.lattice[1][0] = "11";
         // The same difference of 10 against 11 is refused in the case above; adjust alone makes
         // it acceptable.
         in.adjust = true;
       },
       ""},
      // Along a, the b and c lengths must agree: c differs here.
      {[](InterfaceInput& in) { in.axis = 0; }, "Inteface must be same shape."},
  };
  for (const Case& c : cases) {
    InterfaceInput in = input();
    c.change(in);
    EXPECT_EQ(CheckInterfaceInput(in), c.message);
  }
}

// The lengths are computed and shown with four decimals, while the angles appear as typed. Input
// that cannot be built shows six empty texts. The shape is compared after repeating: two copies
// along a in the second cell make 20 against 10, so nothing is shown.
TEST(InterfaceInputTest, PreviewOfTheBuiltCell) {
  struct Case {
    void (*change)(InterfaceInput&);
    std::array<std::string, 6> shown;
  };
  const std::array<std::string, 6> none{};
  const Case cases[] = {
      {[](InterfaceInput&) {},
       {"10.0000", "12.0000", "28.0000", "90", "90", "90"}},  // 8 x 2 + 6 + 2 x 3
      {[](InterfaceInput& in) { in.lattice[1][0] = "11"; }, none},
      {[](InterfaceInput& in) {
         in.lattice[1][0] = "11";
         // With adjust on, the wider a of the two cells, 11, becomes that of the result.
         in.adjust = true;
       },
       {"11.0000", "12.0000", "28.0000", "90", "90", "90"}},
      {[](InterfaceInput& in) { in.counts[1][0] = "2"; }, none},
      {[](InterfaceInput& in) { in.lattice[1][3] = ""; }, none},
      {[](InterfaceInput& in) { in.interval = "-2"; }, none},
      {[](InterfaceInput& in) { in.counts[0][2] = "0"; }, none},
  };
  for (const Case& c : cases) {
    InterfaceInput in = input();
    c.change(in);
    EXPECT_EQ(InterfaceLattice(in), c.shown);
  }
}

TEST(CellModelTest, ConstantsOfATiltedCell) {
  // The second vector has length sqrt(4 + 12) = 4, and its angle to the first has the cosine 8 /
  // (4 x 4) = 0.5, hence 60 degrees.
  const TCellModel m = cell({4, 0, 0}, {2, 2 * std::sqrt(3.0), 0}, {0, 0, 5}, {});
  EXPECT_EQ(CellConstantsText(m), (std::array<std::string, 6>{"4.0000", "4.0000", "5.0000",
                                                              "90.0000", "90.0000", "60.0000"}));
}

}  // namespace
}  // namespace mdtools
