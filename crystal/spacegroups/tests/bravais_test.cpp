/*
 * Checks how centring multiplies a group of atoms in place: the slot each image lands in, its
 * unwrapped position and the survival of the rest of the record. The helpers build small groups of
 * fully labelled atoms, a routine expands them, and the result is compared slot by slot. Each test
 * makes its own groups, so the order of the tests does not matter.
 */
#include "crystal/spacegroups/bravais.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/range_error.h"

namespace spacegroups {
namespace {

using Routine = void (*)(TGroup<TAtom>&);

// Fills the fields beside the position with recognisable values, so a routine that rebuilt an
// image from its coordinates alone would fail the comparisons.
TAtom labelled(double x, double y, double z) {
  TAtom a = TAtom::Create(8, x, y, z);
  a.m_name = "O12";
  a.m_residue = "HOH";
  a.m_residueSeq = 42;
  a.m_occupancy = 0.5;
  a.m_visible = false;
  a.m_replicated = true;
  return a;
}

TGroup<TAtom> groupOf(std::initializer_list<TAtom> atoms) {
  TGroup<TAtom> g;
  for (const TAtom& a : atoms) g.Add(a);
  return g;
}

// The count is asserted first because the loop indexes `expected` by the group's count. The
// assertion leaves only this helper; the calling test carries on.
void expectPositions(const TGroup<TAtom>& g, const std::vector<std::array<double, 3>>& expected) {
  ASSERT_EQ(g.GetCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < g.GetCount(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const auto& e = expected[static_cast<std::size_t>(i)];
    EXPECT_DOUBLE_EQ(g.Item(i).m_position.x, e[0]);
    EXPECT_DOUBLE_EQ(g.Item(i).m_position.y, e[1]);
    EXPECT_DOUBLE_EQ(g.Item(i).m_position.z, e[2]);
  }
}

// With 3 atoms, atom index 2 (from 0) under operation 4 (from 1) goes to 2 + 3·(4 − 1) = 11, the
// last of 12 slots. The others must still equal a default atom.
TEST(BravaisTest, StoreWritesTheSlotOfAtomAndOperation) {
  TGroup<TAtom> g;
  g.SetCount(12);
  TBravais::S(g, labelled(0, 0, 0), 3, 2, 4, 0.1, -0.2, 1.3);
  EXPECT_EQ(g.Item(11).m_position.x, 0.1);
  EXPECT_EQ(g.Item(11).m_position.y, -0.2);
  EXPECT_EQ(g.Item(11).m_position.z, 1.3);
  EXPECT_EQ(g.Item(11).m_name, "O12");
  EXPECT_TRUE(g.Item(11).m_replicated);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(g.Item(i), TAtom{});
}

// Operation 2 gives index 0 + 3·1 = 3, one past the end, and operation 0 gives −3. The store must
// neither grow the group nor touch a slot before it throws.
TEST(BravaisTest, StoreOutsideTheGroupThrowsAndStoresNothing) {
  TGroup<TAtom> g;
  g.SetCount(3);
  EXPECT_THROW(TBravais::S(g, labelled(0, 0, 0), 3, 0, 2, 1, 1, 1), model::RangeError);
  EXPECT_THROW(TBravais::S(g, labelled(0, 0, 0), 3, 0, 0, 1, 1, 1), model::RangeError);
  EXPECT_EQ(g.GetCount(), 3);
  for (const TAtom& a : g) EXPECT_EQ(a, TAtom{});
}

TEST(BravaisTest, CentringTranslationsInBlockOrder) {
  struct Case {
    const char* label;
    Routine routine;
    std::array<double, 3> source;
    std::vector<std::array<double, 3>> expected;
  };
  const Case cases[] = {
      {"P", TBravais::BravaisP, {0.1, 0.2, 0.3}, {{0.1, 0.2, 0.3}}},
      {"A", TBravais::BravaisA, {0.1, 0.2, 0.3}, {{0.1, 0.2, 0.3}, {0.1, 0.7, 0.8}}},
      {"B", TBravais::BravaisB, {0.1, 0.2, 0.3}, {{0.1, 0.2, 0.3}, {0.6, 0.2, 0.8}}},
      {"C unwrapped", TBravais::BravaisC, {0.75, 0.5, 0.5}, {{0.75, 0.5, 0.5}, {1.25, 1.0, 0.5}}},
      {"I", TBravais::BravaisI, {0.1, 0.2, 0.3}, {{0.1, 0.2, 0.3}, {0.6, 0.7, 0.8}}},
      {"F",
       TBravais::BravaisF,
       {0.1, 0.2, 0.3},
       {{0.1, 0.2, 0.3}, {0.1, 0.7, 0.8}, {0.6, 0.7, 0.3}, {0.6, 0.2, 0.8}}},
      {"R",
       TBravais::BravaisR,
       {0, 0, 0},
       {{0, 0, 0}, {2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TGroup<TAtom> g = groupOf({labelled(c.source[0], c.source[1], c.source[2])});
    c.routine(g);
    expectPositions(g, c.expected);
    for (const TAtom& a : g) {
      // Giving the copy the first image's position leaves only the other fields to decide the
      // equality.
      TAtom same = a;
      same.m_position = g.Item(0).m_position;
      EXPECT_EQ(same, g.Item(0)) << "a field other than the position changed";
    }
  }
}

TEST(BravaisTest, ThirdsAreAddedInExtendedPrecision) {
  // 0.03 + 1/3 rounds to ...334 when summed in extended precision and to ...329 in doubles.
  TGroup<TAtom> g = groupOf({labelled(0.03, 0.03, 0.03)});
  TBravais::BravaisR(g);
  // Compared exactly: the two candidate sums are neighbouring doubles, which the tolerance of
  // EXPECT_DOUBLE_EQ would accept alike.
  EXPECT_EQ(g.Item(1).m_position.y, 0.36333333333333334);
  EXPECT_NE(g.Item(1).m_position.y, 0.03 + 1.0 / 3);
}

TEST(BravaisTest, BlocksRepeatTheWholeGroupInOrder) {
  TGroup<TAtom> g =
      groupOf({labelled(0.1, 0.1, 0.1), labelled(0.2, 0.2, 0.2), labelled(0.3, 0.3, 0.3)});
  TBravais::BravaisF(g);
  ASSERT_EQ(g.GetCount(), 12);
  // Atom k under translation l stands at k + 3·(l − 1).
  EXPECT_DOUBLE_EQ(g.Item(1).m_position.x, 0.2);
  // Index 5 is the third atom in the second block, 2 + 3·1, so y is 0.3 + 1/2.
  EXPECT_DOUBLE_EQ(g.Item(5).m_position.y, 0.8);
  EXPECT_DOUBLE_EQ(g.Item(8).m_position.x, 0.8);
  EXPECT_DOUBLE_EQ(g.Item(11).m_position.z, 0.8);
}

TEST(BravaisTest, EmptyGroupStaysEmpty) {
  for (Routine r : {TBravais::BravaisP, TBravais::BravaisA, TBravais::BravaisB, TBravais::BravaisC,
                    TBravais::BravaisI, TBravais::BravaisF, TBravais::BravaisR}) {
    TGroup<TAtom> g;
    r(g);
    EXPECT_EQ(g.GetCount(), 0);
  }
}

}  // namespace
}  // namespace spacegroups
