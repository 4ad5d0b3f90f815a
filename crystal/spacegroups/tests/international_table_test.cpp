/*
 * Checks the entry point that picks an expander by group and setting number, and the routine that
 * makes a cell right-handed. Dispatch is compared with a direct call of the expected member, so
 * these tests judge the choice and leave the coordinates to other tests. The handedness tests
 * separate cells that get their a and b exchanged from degenerate ones that must stay untouched.
 */
#include "crystal/spacegroups/international_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace spacegroups {
namespace {

using model::TVector3;

// Two different atoms, so that a wrong block stride or a changed order of images shows up in the
// comparison.
TGroup<TAtom> sample() {
  TGroup<TAtom> g;
  g.Add(TAtom::Create(6, 0.11, 0.23, 0.37));
  g.Add(TAtom::Create(8, 0.5, 0.0, 0.25));
  return g;
}

TEST(InternationalTableTest, DispatchRunsTheMemberOfGroupAndSetting) {
  struct Case {
    int iSG;
    int iSt;
    void (*member)(TGroup<TAtom>&);  // nullptr: the group stays as it was
  };
  // A group with one setting takes any number (143 with 0, 5 or 99); a group with several rejects
  // a number it lacks, including 0 (85 and 166).
  const Case cases[] = {
      {1, 7, TSpaceGroup::SG001},
      {3, 2, TSpaceGroup::SG003_C},
      {3, 3, nullptr},
      {5, 4, TSpaceGroup::SG005_C_1},
      {5, 7, nullptr},
      {16, 6, TSpaceGroup::SG016_6},
      {62, 3, TSpaceGroup::SG062_3},
      {85, 0, nullptr},
      {88, 2, TSpaceGroup::SG088_OC2},
      {143, 0, TSpaceGroup::SG143},
      {143, 5, TSpaceGroup::SG143},
      {143, 99, TSpaceGroup::SG143},
      {166, 0, nullptr},
      {166, 2, TSpaceGroup::SG166_RM},
      {227, 2, TSpaceGroup::SG227_OC2},
      {0, 1, nullptr},
      {-1, 1, nullptr},
      {231, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iSG) + ", " + std::to_string(c.iSt));
    TGroup<TAtom> dispatched = sample();
    TInternationalTable::SpaceGroup(c.iSG, c.iSt, dispatched);
    TGroup<TAtom> expected = sample();
    if (c.member != nullptr) c.member(expected);
    EXPECT_EQ(dispatched, expected);
  }
}

// Both settings have 12 general positions. The hexagonal axes add the three R translations, 12·3 =
// 36 images of one atom, while the rhombohedral axes are primitive and give 12.
TEST(InternationalTableTest, RhombohedralGroupOnBothAxes) {
  TGroup<TAtom> hexagonal;
  hexagonal.Add(TAtom::Create(6, 0.1, 0.2, 0.3));
  TInternationalTable::SpaceGroup(166, 1, hexagonal);
  EXPECT_EQ(hexagonal.GetCount(), 36);
  TGroup<TAtom> rhombohedral;
  rhombohedral.Add(TAtom::Create(6, 0.1, 0.2, 0.3));
  TInternationalTable::SpaceGroup(166, 2, rhombohedral);
  EXPECT_EQ(rhombohedral.GetCount(), 12);
}

// The expected answers follow the sign of (a × b)·c. For the oblique cell a × b is (0.1, −0.8,
// 11.5) and the product is −57.15; exchanging a and b turns it positive. With c in the ab plane it
// is zero in either order, so the second call answers false as well.
TEST(EnsureRightHandedTest, AnswersAndExchangesAAndB) {
  struct Case {
    const char* label;
    TVector3 a, b, c;
    bool rightHanded;
    bool afterExchange;  // the answer of a second call on the exchanged pair
  };
  const Case cases[] = {
      {"unit cube", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, true, true},
      {"c reversed", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, false, true},
      {"hexagonal", {1, 0, 0}, {-0.5, 0.8660254, 0}, {0, 0, 2}, true, true},
      {"c in the ab plane", {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, false},
      {"oblique", {4, 0.5, 0}, {1, 3, 0.2}, {0.3, -0.4, -5}, false, true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.label);
    // Copies, because the call exchanges its first two arguments in place and the originals are
    // needed for the comparison.
    TVector3 a = t.a;
    TVector3 b = t.b;
    EXPECT_EQ(EnsureRightHanded(a, b, t.c), t.rightHanded);
    if (t.rightHanded) {
      EXPECT_EQ(a, t.a);
      EXPECT_EQ(b, t.b);
    } else {
      EXPECT_EQ(a, t.b);
      EXPECT_EQ(b, t.a);
      EXPECT_EQ(EnsureRightHanded(a, b, t.c), t.afterExchange) << "second call";
    }
  }
}

// False is also the answer for a left-handed cell, but here a and b must keep their places. A
// caller therefore cannot infer an exchange from the answer alone.
TEST(EnsureRightHandedTest, DegenerateCellsGetNoAnswerAndNoNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge = std::numeric_limits<double>::max();
  struct Case {
    const char* label;
    TVector3 a, b, c;
  };
  const Case cases[] = {
      {"a parallel to b", {1, 0, 0}, {2, 0, 0}, {0, 0, 1}},
      {"a zero", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"b zero", {1, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"a not a number", {nan, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"c not a number", {1, 0, 0}, {0, 1, 0}, {0, 0, nan}},
      {"overflowing normal", {huge, 0, 0}, {0, huge, 0}, {0, 0, 1}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.label);
    TVector3 a = t.a;
    TVector3 b = t.b;
    EXPECT_FALSE(EnsureRightHanded(a, b, t.c));
    // A NaN never equals itself, so the case with NaN in a needs the second clause. No case puts
    // one in b.
    EXPECT_TRUE(a == t.a || (std::isnan(a.x) && std::isnan(t.a.x)));
    EXPECT_TRUE(b == t.b);
  }
}

}  // namespace
}  // namespace spacegroups
