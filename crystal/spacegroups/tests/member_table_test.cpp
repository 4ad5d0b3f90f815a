/*
 * Checks the chain from triplet text to the finished table of members: parsing, writing and
 * composing operations, then the order, names, centrings and positions of the members, and last
 * their selection by group and setting. Positions are compared as text in the normal form that the
 * writer gives, so a failure prints a readable triplet. The table is built on first use and only
 * read here, which lets the tests share it in any order.
 */
#include "crystal/spacegroups/member_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace spacegroups {
namespace {

// Keeps the order of the member's list, so comparing two results also compares the numbering of
// the positions. The centring is not part of the text.
std::vector<std::string> triplets(MemberId id) {
  std::vector<std::string> out;
  for (const SymmetryOperation& op : member(id).operations) out.push_back(toTriplet(op));
  return out;
}

// Takes j counted from 1, as the tables number positions. With `at`, a j of 0 or one beyond the
// list throws instead of reading outside it.
std::string position(MemberId id, int j) {
  return toTriplet(member(id).operations.at(static_cast<std::size_t>(j - 1)));
}

TEST(SymmetryOperationTest, ParsesAndWritesTriplets) {
  struct Case {
    const char* text;
    const char* written;
  };
  // The text need not be in normal form: in "1/2+x, -y, z-1/2" the constant moves behind the
  // coordinate, and −1/2 is −6 twelfths, reduced to 6 and written as +1/2.
  const Case cases[] = {
      {"x, y, z", "x,y,z"},
      {"-y+3/4, x+1/4, z+1/4", "-y+3/4,x+1/4,z+1/4"},
      {"x-y, x, z+1/6", "x-y,x,z+1/6"},
      {"-x+y,y,-z+5/6", "-x+y,y,-z+5/6"},
      {"1/2+x, -y, z-1/2", "x+1/2,-y,z+1/2"},
      {"-z+1/2,-y+1/2,-x+1/2", "-z+1/2,-y+1/2,-x+1/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toTriplet(parseTriplet(c.text)), c.written);
    // Writing must lose nothing: parsing the written form has to give back the same operation.
    EXPECT_EQ(parseTriplet(toTriplet(parseTriplet(c.text))), parseTriplet(c.text));
  }
}

// Each text breaks a rule of the parser, such as the number of components, a repeated coordinate
// or a fraction that is not in twelfths (12 is not divisible by 8). In "x,y,1/2 1/4" the missing
// sign is what throws, before the check for a second constant is reached.
TEST(SymmetryOperationTest, RejectsMalformedTriplets) {
  for (const char* text : {"", "x,y", "x,y,z,x", "x,,z", "x+x,y,z", "x,y,z+1/8", "x,y,w", "xy,y,z",
                           "x,y,z+", "x,y,1/2 1/4"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseTriplet(text), std::invalid_argument);
  }
}

// In twelfths the first z translation is 4 − 6 = −2, which reduces to 10, that is 5/6. The second
// pair does not commute: with the operands exchanged it would give -z+1/2,-x,y+1/2, so a swapped
// order cannot pass.
TEST(SymmetryOperationTest, ComposeAppliesTheRightOperandFirst) {
  // (7)·(4) of P 61 2 2: -x, -y, z+1/2 turned by y, x, -z+1/3 into -y, -x, -z+5/6.
  EXPECT_EQ(toTriplet(compose(parseTriplet("y,x,-z+1/3"), parseTriplet("-x,-y,z+1/2"))),
            "-y,-x,-z+5/6");
  EXPECT_EQ(toTriplet(compose(parseTriplet("z,x,y"), parseTriplet("-x+1/2,-y,z+1/2"))),
            "z+1/2,-x+1/2,-y");
}

// The table and the MemberId enumeration must stay in step, since an id is used as the key to its
// member. A few names across the range would expose a shift between the two.
TEST(MemberTableTest, MembersComeInDispatchOrderWithTheirNames) {
  ASSERT_EQ(members().size(), static_cast<std::size_t>(kMemberCount));
  EXPECT_EQ(member(MemberId::SG001).name, "SG001");
  EXPECT_EQ(member(MemberId::SG014_B_1).name, "SG014_B_1");
  EXPECT_EQ(member(MemberId::SG062_5).name, "SG062_5");
  EXPECT_EQ(member(MemberId::SG088_OC2).name, "SG088_OC2");
  EXPECT_EQ(member(MemberId::SG166_RM).name, "SG166_RM");
  EXPECT_EQ(member(MemberId::SG230).name, "SG230");
  std::set<std::string_view> names;
  for (const Member& m : members()) {
    SCOPED_TRACE(std::string(m.name));
    names.insert(m.name);
    // Asserted, because `front` on an empty vector is undefined.
    ASSERT_FALSE(m.operations.empty());
    EXPECT_EQ(m.operations.front(), identityOperation());
    // The three characters after "SG" are the group number padded with zeros, so group 8 needs
    // "008" and group 88 needs "088".
    EXPECT_EQ(m.name.substr(2, 3), (m.group < 10    ? "00"
                                    : m.group < 100 ? "0"
                                                    : "") +
                                       std::to_string(m.group));
  }
  // A repeated name would collapse in the set and make it smaller than the table.
  EXPECT_EQ(names.size(), members().size());
}

// The count m leaves out the centring, so the final number of images per atom is m times the
// number of translations: SG227_OC2 has 48 positions and F centring, giving 48·4 = 192.
TEST(MemberTableTest, PositionCountsAndCentringsByGroup) {
  struct Case {
    MemberId id;
    std::size_t m;
    Centring centring;
  };
  // Group 38 shows the centring letter moving with the axes: its six settings carry A, B, B, C, C
  // and A with the same four positions each.
  const Case cases[] = {
      {MemberId::SG001, 1, Centring::P},      {MemberId::SG012_C_3, 4, Centring::I},
      {MemberId::SG015_C_2, 4, Centring::B},  {MemberId::SG020_3, 4, Centring::A},
      {MemberId::SG020_5, 4, Centring::B},    {MemberId::SG038_1, 4, Centring::A},
      {MemberId::SG038_2, 4, Centring::B},    {MemberId::SG038_3, 4, Centring::B},
      {MemberId::SG038_4, 4, Centring::C},    {MemberId::SG038_5, 4, Centring::C},
      {MemberId::SG038_6, 4, Centring::A},    {MemberId::SG063_3, 8, Centring::A},
      {MemberId::SG069_4, 8, Centring::F},    {MemberId::SG079, 4, Centring::I},
      {MemberId::SG088_OC2, 8, Centring::I},  {MemberId::SG123, 16, Centring::P},
      {MemberId::SG142_OC2, 16, Centring::I}, {MemberId::SG146, 3, Centring::R},
      {MemberId::SG166_HX, 12, Centring::R},  {MemberId::SG166_RM, 12, Centring::P},
      {MemberId::SG191, 24, Centring::P},     {MemberId::SG197, 12, Centring::I},
      {MemberId::SG227_OC2, 48, Centring::F}, {MemberId::SG230, 48, Centring::I},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(member(c.id).name));
    EXPECT_EQ(member(c.id).operations.size(), c.m);
    EXPECT_EQ(member(c.id).centring, c.centring);
  }
}

// A setting renames the axes of the first one. Setting 2 exchanges x and y: x+1/2,-y,z becomes
// -x,y+1/2,z. Setting 3 carries z to x, x to y and y to z: -x,-y,z+1/2 becomes x+1/2,-y,-z.
TEST(MemberTableTest, OrthorhombicSettingsFollowTheAxisRule) {
  // Group 29, all six settings, positions 2 to 4.
  const std::vector<std::vector<std::string>> sg029 = {
      {"-x,-y,z+1/2", "x+1/2,-y,z", "-x+1/2,y,z+1/2"},
      {"-x,-y,z+1/2", "-x,y+1/2,z", "x,-y+1/2,z+1/2"},
      {"x+1/2,-y,-z", "x,y+1/2,-z", "x+1/2,-y+1/2,z"},
      {"x+1/2,-y,-z", "x,-y,z+1/2", "x+1/2,y,-z+1/2"},
      {"-x,y+1/2,-z", "-x,y,z+1/2", "x,y+1/2,-z+1/2"},
      {"-x,y+1/2,-z", "x+1/2,y,-z", "-x+1/2,y+1/2,z"},
  };
  for (int s = 0; s < 6; ++s) {
    // Adding s to the first id relies on the six settings of a group being consecutive in
    // MemberId.
    const auto id = static_cast<MemberId>(static_cast<int>(MemberId::SG029_1) + s);
    SCOPED_TRACE(std::string(member(id).name));
    const auto t = triplets(id);
    // The rows start at position 2, so the leading identity is skipped.
    EXPECT_EQ(std::vector<std::string>(t.begin() + 1, t.end()), sg029[static_cast<std::size_t>(s)]);
  }
  EXPECT_EQ(position(MemberId::SG049_2, 3), "x,-y,-z+1/2");
  EXPECT_EQ(
      triplets(MemberId::SG062_5),
      (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2", "x+1/2,-y,-z", "-x+1/2,-y+1/2,z+1/2",
                                "-x,-y,-z", "x,-y+1/2,z+1/2", "-x+1/2,y,z", "x+1/2,y+1/2,-z+1/2"}));
  // P b n m lists each 2-fold position followed by its product with the inversion.
  EXPECT_EQ(triplets(MemberId::SG062_3),
            (std::vector<std::string>{"x,y,z", "-x,-y,-z", "x+1/2,-y+1/2,-z", "-x+1/2,y+1/2,z",
                                      "-x,-y,z+1/2", "x,y,-z+1/2", "-x+1/2,y+1/2,-z+1/2",
                                      "x+1/2,-y+1/2,z+1/2"}));
  // A quarter on a reversed axis stays +1/4: F d d d keeps one set of positions.
  EXPECT_EQ(
      triplets(MemberId::SG070_2),
      (std::vector<std::string>{"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z", "-x+1/4,-y+1/4,-z+1/4",
                                "x+1/4,y+1/4,-z+1/4", "-x+1/4,y+1/4,z+1/4", "x+1/4,-y+1/4,z+1/4"}));
}

// Each pair must hold the same positions, though possibly numbered differently. A shifted origin
// would change the translations and so the set.
TEST(MemberTableTest, SettingsSharingASymbolShareTheirPositions) {
  struct Pair {
    MemberId reversed;
    MemberId model;
  };
  // F d d 2 (the rule exchanges positions 3 and 4) and the four groups whose reversed settings
  // would otherwise move the origin.
  const Pair pairs[] = {
      {MemberId::SG043_2, MemberId::SG043_1}, {MemberId::SG043_4, MemberId::SG043_3},
      {MemberId::SG043_6, MemberId::SG043_5}, {MemberId::SG017_2, MemberId::SG017_1},
      {MemberId::SG019_4, MemberId::SG019_3}, {MemberId::SG020_6, MemberId::SG020_5},
      {MemberId::SG024_2, MemberId::SG024_1}, {MemberId::SG070_6, MemberId::SG070_5}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(member(p.reversed).name));
    const auto a = triplets(p.reversed);
    const auto b = triplets(p.model);
    // Compared as sets because the order may differ within a pair.
    EXPECT_EQ(std::set<std::string>(a.begin(), a.end()), std::set<std::string>(b.begin(), b.end()));
  }
  // Indices count from 0, so this is position 3 of one setting against position 4 of the other,
  // the exchange that the set comparison cannot see.
  EXPECT_EQ(triplets(MemberId::SG043_2)[2], triplets(MemberId::SG043_1)[3]);
  EXPECT_EQ(triplets(MemberId::SG017_2),
            (std::vector<std::string>{"x,y,z", "-x,-y,z+1/2", "x,-y,-z", "-x,y,-z+1/2"}));
}

// Spot checks of single positions, numbered from 1. They fix both the operation and its place in
// the list, so a generator that yields the right set in another order fails too.
TEST(MemberTableTest, GeneratedPositionsMatchTheTables) {
  struct Case {
    MemberId id;
    int j;
    const char* triplet;
  };
  // The entries can be checked against each other: positions 5 and 6 of SG169 are inverses, their
  // rotations cancel and their translations add up to 5/6 + 1/6 = 1, which reduces to 0.
  const Case cases[] = {
      {MemberId::SG076, 4, "y,-x,z+3/4"},
      {MemberId::SG080, 2, "-x+1/2,-y+1/2,z+1/2"},
      {MemberId::SG085_OC1, 3, "-y+1/2,x+1/2,z"},
      {MemberId::SG085_OC2, 3, "-y+1/2,x,z"},
      {MemberId::SG088_OC2, 4, "y+3/4,-x+3/4,z+3/4"},
      {MemberId::SG088_OC2, 6, "x+1/2,y,-z+1/2"},
      {MemberId::SG088_OC2, 7, "y+1/4,-x+3/4,-z+3/4"},
      {MemberId::SG088_OC2, 8, "-y+1/4,x+1/4,-z+1/4"},
      {MemberId::SG141_OC1, 13, "x+1/2,-y+1/2,z+1/2"},
      {MemberId::SG141_OC2, 8, "-y+1/4,-x+1/4,-z+3/4"},
      {MemberId::SG151, 4, "-y,-x,-z+2/3"},
      {MemberId::SG151, 5, "-x+y,y,-z+1/3"},
      {MemberId::SG169, 5, "y,-x+y,z+5/6"},
      {MemberId::SG169, 6, "x-y,x,z+1/6"},
      {MemberId::SG178, 10, "-y,-x,-z+5/6"},
      {MemberId::SG182, 11, "-x+y,y,-z+1/2"},
      {MemberId::SG182, 12, "x,x-y,-z+1/2"},
      {MemberId::SG194, 16, "x,y,-z+1/2"},
      {MemberId::SG194, 22, "y,x,z+1/2"},
      {MemberId::SG166_RM, 5, "-y,-x,-z"},
      {MemberId::SG166_RM, 12, "x,z,y"},
      {MemberId::SG167_RM, 10, "z+1/2,y+1/2,x+1/2"},
      {MemberId::SG198, 6, "z+1/2,-x+1/2,-y"},
      {MemberId::SG201_OC1, 13, "-x+1/2,-y+1/2,-z+1/2"},
      {MemberId::SG203_OC2, 2, "-x+3/4,-y+3/4,z"},
      {MemberId::SG203_OC2, 14, "x+1/4,y+1/4,-z"},
      {MemberId::SG227_OC2, 4, "x+1/2,-y+3/4,-z+1/4"},
      {MemberId::SG227_OC2, 14, "-y,-x,-z"},
      {MemberId::SG227_OC2, 26, "x+1/4,y+3/4,-z+1/2"},
      {MemberId::SG227_OC2, 37, "-y+1/4,-x+3/4,z+1/2"},
      {MemberId::SG227_OC2, 48, "z,y,x"},
      {MemberId::SG230, 14, "-y+3/4,-x+3/4,-z+3/4"},
      {MemberId::SG230, 25, "-x,-y,-z"},
      {MemberId::SG230, 38, "y+1/4,x+1/4,z+1/4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(member(c.id).name) + " (" + std::to_string(c.j) + ")");
    EXPECT_EQ(position(c.id, c.j), c.triplet);
  }
  // Members that differ only in their centring write the same positions.
  EXPECT_EQ(triplets(MemberId::SG156), triplets(MemberId::SG160));
  // Equal lists mean equal order as well, not just the same set of operations.
  EXPECT_EQ(triplets(MemberId::SG218), triplets(MemberId::SG219));
  EXPECT_EQ(triplets(MemberId::SG221), triplets(MemberId::SG229));
}

// Covers both kinds of group. One with a single setting ignores the number, even 99 or −4; one
// with several needs a number it has, so 0 and 3 select nothing for group 3. Groups 0, −1 and 231
// lie outside the range.
TEST(MemberTableTest, DispatchSelectsBySettingKind) {
  struct Case {
    int iSG;
    int iSt;
    const char* name;  // nullptr: nothing is selected
  };
  const Case cases[] = {
      {1, 1, "SG001"},      {1, 99, "SG001"},      {3, 2, "SG003_C"},    {3, 3, nullptr},
      {3, 0, nullptr},      {5, 4, "SG005_C_1"},   {5, 7, nullptr},      {16, 6, "SG016_6"},
      {74, 1, "SG074_1"},   {85, 0, nullptr},      {85, 1, "SG085_OC1"}, {143, 0, "SG143"},
      {143, 5, "SG143"},    {143, 99, "SG143"},    {146, 2, "SG146"},    {166, 0, nullptr},
      {166, 2, "SG166_RM"}, {227, 2, "SG227_OC2"}, {230, -4, "SG230"},   {0, 1, nullptr},
      {-1, 1, nullptr},     {231, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iSG) + ", " + std::to_string(c.iSt));
    const auto id = memberFor(c.iSG, c.iSt);
    if (c.name == nullptr) {
      EXPECT_FALSE(id.has_value());
    } else {
      // Stops here when nothing was selected, since the next line dereferences the optional.
      ASSERT_TRUE(id.has_value());
      EXPECT_EQ(member(*id).name, c.name);
    }
  }
  // Sends each member's own group and setting back through the selection. As the names are
  // distinct, getting the same name back shows that every member can be reached and that no two
  // share a pair.
  for (const Member& m : members()) {
    SCOPED_TRACE(std::string(m.name));
    const auto id = memberFor(m.group, m.setting);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(member(*id).name, m.name);
  }
}

}  // namespace
}  // namespace spacegroups
