/*
 * Checks TGroup, a list that holds its items by value: adding, deleting, copying, resizing and
 * index checks, with numbers, atoms and other groups as items.
 */
#include "model/group.h"

#include <gtest/gtest.h>

#include "model/atom.h"

namespace model {
namespace {

TEST(TGroupTest, AddDeleteAndAssign) {
  TGroup<int> g = TGroup<int>::Create();
  for (int i = 0; i < 5; ++i) g.Add(i * 10);
  EXPECT_EQ(g.GetCount(), 5);
  // Deleting closes the gap: 0, 10, 20, 30, 40 becomes 0, 20, 30, 40, so index 1 now holds 20.
  g.Delete(1);
  EXPECT_EQ(g.GetCount(), 4);
  EXPECT_EQ(g.GetItem(1), 20);
  TGroup<int> h;
  h.Assign(g);
  h.SetItem(0, 99);
  EXPECT_EQ(g.GetItem(0), 0);
  EXPECT_EQ(h.GetItem(0), 99);
  g.DeleteAll();
  EXPECT_EQ(g.GetCount(), 0);
}

TEST(TGroupTest, SetCountKeepsAndZeroFills) {
  TGroup<TAtom> g;
  g.Add(TAtom::Create(6, 1, 2, 3));
  g.SetCount(3);
  EXPECT_EQ(g.GetItem(0), TAtom::Create(6, 1, 2, 3));
  const TAtom fresh = g.GetItem(2);
  EXPECT_EQ(fresh.m_number, 0);
  EXPECT_FALSE(fresh.m_visible);
  EXPECT_EQ(fresh.m_occupancy, 0.0);
  EXPECT_TRUE(fresh.m_name.empty());
  g.SetCount(1);
  EXPECT_EQ(g.GetCount(), 1);
  // A negative count throws and leaves the group as it was.
  EXPECT_THROW(g.SetCount(-1), RangeError);
  EXPECT_EQ(g.GetCount(), 1);
}

TEST(TGroupTest, IndexOutsideItemsThrows) {
  TGroup<int> g;
  g.Add(1);
  g.Add(2);
  const struct {
    const char* label;
    int index;
  } cases[] = {{"negative", -1}, {"one past the end", 2}, {"far", 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW((void)g.GetItem(c.index), RangeError);
    EXPECT_THROW(g.SetItem(c.index, 7), RangeError);
    EXPECT_THROW(g.Delete(c.index), RangeError);
  }
  // None of the refused calls may have changed the group.
  EXPECT_EQ(g.GetCount(), 2);
  EXPECT_EQ(g.GetItem(1), 2);
  TGroup<int> empty;
  EXPECT_THROW((void)empty.GetItem(0), RangeError);
}

TEST(TGroupTest, GroupsOfGroups) {
  TGroup<TGroup<int>> gg;
  TGroup<int> inner;
  inner.Add(4);
  gg.Add(inner);
  // Item gives access to the stored group itself, so the 5 lands there; gg.Add took a copy, which
  // is why inner keeps its one item.
  gg.Item(0).Add(5);
  EXPECT_EQ(gg.GetItem(0).GetCount(), 2);
  EXPECT_EQ(inner.GetCount(), 1);
}

}  // namespace
}  // namespace model
