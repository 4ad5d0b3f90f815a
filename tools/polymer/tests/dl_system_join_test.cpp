/*
 * Joins small hand-built systems and checks the merged atoms, indices, residue names and cell.
 * Join first compares boundaries and, unless the system is free, cell directions; a refusal leaves
 * the target's atoms as they were. After that it appends the other system, shifts its indices past
 * the target's atoms and widens the cell to hold both. An empty target skips the comparison and
 * takes over the other system.
 */
#include <gtest/gtest.h>

#include "tools/polymer/dl_system.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

// Builds a linear chain of sp3 carbons, so a single atom has no bonds. Its only backbone atom is
// index 0, which makes an index shift easy to see after joining.
TDLSystem boxOf(int atomCount, const std::string& residue, TDLVector origin, double edge) {
  TDLSystem system;
  system.name = residue;
  for (int i = 0; i < atomCount; ++i) {
    system.atoms.emplace_back();
    system.atoms.back().residue = residue;
    system.atoms.back().type = 7;
  }
  for (int i = 0; i + 1 < atomCount; ++i) system.bonds.push_back({i, i + 1, 0});
  system.backbone = {0};
  system.origin = origin;
  system.boundary = {2, 2, 2};
  system.SetCell({edge, 0, 0}, {0, edge, 0}, {0, 0, edge});
  return system;
}

TEST(DLSystemJoinTest, IntoAnEmptyTargetCopiesEverything) {
  TDLSystem target;
  // The boundaries differ on purpose: for a target without atoms they are replaced and not
  // compared.
  target.boundary = {1, 1, 1};
  const TDLSystem other = boxOf(2, "A", {1, 2, 3}, 10);
  EXPECT_TRUE(TDLSystem::Join(target, other));
  EXPECT_EQ(target.name, "A");
  EXPECT_EQ(target.boundary, other.boundary);
  EXPECT_EQ(target.origin, other.origin);
}

TEST(DLSystemJoinTest, RefusesDifferentBoundariesAndDirections) {
  testing::CapturedConsole log;
  TDLSystem target = boxOf(2, "A", {}, 10);
  TDLSystem other = boxOf(2, "B", {}, 10);
  other.boundary = {2, 2, 1};
  EXPECT_FALSE(TDLSystem::Join(target, other, log.console));
  EXPECT_EQ(log.err.str(), "Could not join molecules of diffrent boundary condition types.\n");
  EXPECT_EQ(target.atoms.size(), 2u);

  other.boundary = {2, 2, 2};
  // The first cell vector now points along y, so the directions differ while the lengths are the
  // same.
  other.SetCell({0, 10, 0}, {0, 10, 0}, {0, 0, 10});
  log.err.str("");
  EXPECT_FALSE(TDLSystem::Join(target, other, log.console));
  EXPECT_EQ(log.err.str(), "Could not join molecules of diffrent box angles.\n");

  // Only the directions have to agree; a first edge of 20 against 10 is accepted.
  other.SetCell({20, 0, 0}, {0, 10, 0}, {0, 0, 10});
  EXPECT_TRUE(TDLSystem::Join(target, other, log.console));

  TDLSystem free1 = boxOf(1, "A", {}, 10);
  TDLSystem free2 = boxOf(1, "B", {}, 10);
  free1.boundary = free2.boundary = {0, 0, 0};
  // With free boundaries the cell has no physical meaning, so even swapped directions do not
  // prevent the join.
  free2.SetCell({0, 3, 0}, {5, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(TDLSystem::Join(free1, free2, log.console));
}

TEST(DLSystemJoinTest, RenamesResiduesAndShiftsIndices) {
  TDLSystem target = boxOf(3, "POLY", {}, 10);
  // POLY and POLY_1 are both taken in the target, so the incoming POLY has to become POLY_2, while
  // B is free and keeps its name.
  target.atoms[2].residue = "POLY_1";
  target.angles.resize(2);
  target.MakeAtomBonds();
  TDLSystem other = boxOf(2, "POLY", {}, 10);
  other.atoms[1].residue = "B";
  ASSERT_TRUE(TDLSystem::Join(target, other));
  ASSERT_EQ(target.atoms.size(), 5u);
  EXPECT_EQ(target.atoms[3].residue, "POLY_2");
  EXPECT_EQ(target.atoms[4].residue, "B");
  EXPECT_EQ(target.bonds.size(), 3u);
  // The incoming bond 0-1 moves up by the target's three atoms and becomes 3-4; backbone index 0
  // becomes 3 in the same way.
  EXPECT_EQ(target.bonds.back(), (TDLBond{3, 4, 0}));
  EXPECT_EQ(target.backbone, (std::vector<int32_t>{0, 3}));
  // Angles and the bonds per atom are derived from the bond list. They are emptied because they no
  // longer cover the joined system and have to be built again.
  EXPECT_TRUE(target.angles.empty());
  EXPECT_TRUE(target.atomBonds.empty());

  TDLSystem first = boxOf(1, "A", {}, 10);
  first.atoms.push_back(first.atoms[0]);
  first.atoms[1].residue = "A_1";
  TDLSystem second = boxOf(2, "A", {}, 10);
  second.atoms[1].residue = "B";
  ASSERT_TRUE(TDLSystem::Join(first, second));
  EXPECT_EQ(first.atoms[2].residue, "A_2");
  EXPECT_EQ(first.atoms[3].residue, "B");
}

// The new cell runs from the lower of the two origins to the higher of the two ends. For edges of
// 10 and a shift of -5 that is -5 to 10, so the origin moves and the edge becomes 15.
TEST(DLSystemJoinTest, WidensTheCellOverTheOtherCell) {
  struct Case {
    const char* label;
    TDLVector otherOrigin;
    TDLVector origin;
    double a;
  } cases[] = {
      {"same cell", {0, 0, 0}, {0, 0, 0}, 10},
      {"shifted up", {5, 0, 0}, {0, 0, 0}, 15},
      {"shifted down", {-5, 0, 0}, {-5, 0, 0}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TDLSystem target = boxOf(1, "A", {}, 10);
    ASSERT_TRUE(TDLSystem::Join(target, boxOf(1, "B", c.otherOrigin, 10)));
    EXPECT_EQ(target.origin, c.origin);
    EXPECT_DOUBLE_EQ(target.cell[0].x, c.a);
    EXPECT_DOUBLE_EQ(target.cell[1].y, 10);
    EXPECT_DOUBLE_EQ(target.cell[2].z, 10);
    // The far face must map to the fraction 1, which shows that the conversion to fractions was
    // renewed together with the cell.
    EXPECT_NEAR(target.CartToFrac({c.origin.x + c.a, 10, 10}).x, 1.0, 1e-12);
  }
}

}  // namespace
}  // namespace polymer
