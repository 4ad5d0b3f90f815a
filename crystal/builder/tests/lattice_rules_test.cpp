/*
 * Tests the rules tying lattice constants to a crystal system: which values are forced or copied,
 * which stay editable, which space groups belong to each system, and which constants cannot form a
 * cell. Each rule is checked through a table of cases. The six values run a, b, c, alpha, beta,
 * gamma.
 */
#include "crystal/builder/lattice_rules.h"

#include <gtest/gtest.h>

#include <array>

namespace crystal::builder {
namespace {

using Six = std::array<double, 6>;
using Flags = std::array<bool, 6>;

TEST(LatticeRulesTest, HoldsConstantsToTheCrystalSystem) {
  // The lengths differ and no angle is 90 or 120, so a value that was copied or forced shows up.
  const Six start{5, 6, 7, 80, 85, 95};
  struct Case {
    const char* label;
    // The position is the cell axis and the number the standard axis lying on it: 3, 1, 2 puts the
    // unique axis on a, so c takes b's 6. A minus sign still names the same axis.
    int iCS, iA, iB, iC;
    Six values;
    Flags editable;
  };
  const Case cases[] = {
      {"triclinic", 1, 1, 2, 3, start, {1, 1, 1, 1, 1, 1}},
      {"monoclinic b", 2, 1, 2, 3, {5, 6, 7, 90, 85, 90}, {1, 1, 1, 0, 1, 0}},
      {"monoclinic b along a", 2, 2, 1, 3, {5, 6, 7, 80, 90, 90}, {1, 1, 1, 1, 0, 0}},
      {"monoclinic b along c", 2, 1, 3, -2, {5, 6, 7, 90, 90, 95}, {1, 1, 1, 0, 0, 1}},
      {"orthorhombic", 3, 1, 2, 3, {5, 6, 7, 90, 90, 90}, {1, 1, 1, 0, 0, 0}},
      {"tetragonal", 4, 1, 2, 3, {5, 5, 7, 90, 90, 90}, {1, 0, 1, 0, 0, 0}},
      {"tetragonal c along a", 4, 3, 1, 2, {5, 6, 6, 90, 90, 90}, {1, 1, 0, 0, 0, 0}},
      {"trigonal", 5, 1, 2, 3, {5, 5, 7, 90, 90, 120}, {1, 0, 1, 0, 0, 0}},
      {"trigonal c along a", 5, -3, 1, 2, {5, 6, 6, 120, 90, 90}, {1, 1, 0, 0, 0, 0}},
      {"hexagonal c along b", 6, 1, 3, 2, {5, 6, 5, 90, 120, 90}, {1, 1, 0, 0, 0, 0}},
      {"cubic", 7, 1, 2, 3, {5, 5, 5, 90, 90, 90}, {1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const LatticeConstants held = ConstrainLattice(c.iCS, c.iA, c.iB, c.iC, start);
    EXPECT_EQ(held.values, c.values);
    EXPECT_EQ(held.editable, c.editable);
  }
}

TEST(LatticeRulesTest, ListsEachSystemsGroups) {
  // System 0 stands for no restriction and spans all the groups.
  EXPECT_EQ(GroupRangeOf(0).first, 1);
  EXPECT_EQ(GroupRangeOf(0).last, 230);
  EXPECT_EQ(GroupRangeOf(2).first, 3);
  EXPECT_EQ(GroupRangeOf(7).first, 195);
  EXPECT_EQ(CrystalSystemOfGroup(2), 1);
  EXPECT_EQ(CrystalSystemOfGroup(74), 3);
  EXPECT_EQ(CrystalSystemOfGroup(143), 5);
  EXPECT_EQ(CrystalSystemOfGroup(225), 7);
  // A number past the last group belongs to no system and gives 0.
  EXPECT_EQ(CrystalSystemOfGroup(231), 0);
}

TEST(LatticeRulesTest, RefusesConstantsNoCellHas) {
  struct Case {
    const char* label;
    Six values;
    bool good;
  };
  // Three angles need a sum below 360, and each must be less than the other two together: 100 +
  // 110 + 120 = 330 passes, while 30 + 40 = 70 is flat.
  const Case cases[] = {
      {"cubic", {5, 5, 5, 90, 90, 90}, true},
      {"wide but real", {5, 5, 5, 100, 110, 120}, true},
      {"zero length", {0, 5, 5, 90, 90, 90}, false},
      {"negative angle", {5, 5, 5, -90, 90, 90}, false},
      {"flat angle", {5, 5, 5, 180, 90, 90}, false},
      {"beyond flat", {5, 5, 5, 200, 90, 90}, false},
      {"angles summing to a plane", {5, 5, 5, 120, 120, 120}, false},
      {"one angle the sum of the others", {5, 5, 5, 30, 40, 70}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // An empty result means the constants are accepted.
    EXPECT_EQ(CheckLatticeConstants(c.values).empty(), c.good);
  }
}

}  // namespace
}  // namespace crystal::builder
