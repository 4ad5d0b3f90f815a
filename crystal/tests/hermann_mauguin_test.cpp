/*
 * Checks the table of Hermann-Mauguin symbols in THM from three sides: the shape and order of its
 * rows, a sample of rows spelled out in full, and its three lookups. The table is a set of
 * parallel columns, so one index picks one row across them, and the first two tests read the
 * columns directly. Every test builds its own table, so no state passes between them. The lookup
 * tests preset their outputs to values the expected results never hold, which shows that a failed
 * search overwrites them too.
 */
#include "crystal/hermann_mauguin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace crystal {
namespace {

// Settings 1 (two-setting groups) or 1 to 3 (cell choices) are those of unique axis b.
bool uniqueAxisB(int sg, int st) {
  // The remaining monoclinic groups have six settings, three per axis: group 14 setting 3 is axis
  // b and setting 4 is axis c, while group 3 changes to c at setting 2. This gives 5 x 2 + 8 x 6 =
  // 58 rows for each form.
  const bool twoSettings = sg == 3 || sg == 4 || sg == 6 || sg == 10 || sg == 11;
  return st <= (twoSettings ? 1 : 3);
}

TEST(HermannMauguinTest, TableHasItsBlocksInOrder) {
  const THM table;
  // Fatal on a mismatch, because the loops below index the columns by row up to this count. The
  // block counts further down add up to the same 603.
  ASSERT_EQ(table.m_ln, 603);
  for (const auto* column : {&table.m_CS, &table.m_SG, &table.m_St, &table.m_Ex}) {
    EXPECT_EQ(column->size(), 603u);
  }
  EXPECT_EQ(table.m_Ax.size(), 603u);
  EXPECT_EQ(table.m_HM.size(), 603u);

  // (crystal system, form) of each block with its row count, in table order.
  const std::tuple<int, int, int> blocks[] = {{1, 0, 2},  {2, 1, 58}, {2, 2, 58}, {3, 0, 329},
                                              {4, 0, 68}, {5, 0, 25}, {6, 0, 27}, {7, 0, 36}};
  // Runs on through all the blocks, so the counts also fix where each one starts: the orthorhombic
  // block begins at row 2 + 58 + 58 = 118.
  int row = 0;
  for (const auto& [cs, ex, count] : blocks) {
    SCOPED_TRACE("crystal system " + std::to_string(cs) + " form " + std::to_string(ex));
    // Starts again with each block, as the second monoclinic block goes back to group 3.
    int previous = 0;
    for (int k = 0; k < count; ++k, ++row) {
      EXPECT_EQ(table.m_CS[row], cs);
      EXPECT_EQ(table.m_Ex[row], ex);
      // Orders by group, then by setting, as long as settings stay below 10: group 14 setting 6
      // gives 146, group 15 setting 1 gives 151. The strict comparison also rejects a repeated
      // row.
      const int key = table.m_SG[row] * 10 + table.m_St[row];
      EXPECT_GT(key, previous) << "row " << row;
      previous = key;
      if (cs == 2) {
        EXPECT_EQ(table.m_Ax[row], uniqueAxisB(table.m_SG[row], table.m_St[row]) ? "b" : "c");
      } else {
        EXPECT_EQ(table.m_Ax[row], "n");
      }
    }
  }

  std::set<std::tuple<int, int, int, int>> keys;
  std::set<std::string> texts;
  for (int i = 0; i < table.m_ln; ++i) {
    keys.insert({table.m_CS[i], table.m_SG[i], table.m_St[i], table.m_Ex[i]});
    texts.insert(table.m_HM[i]);
    const std::string& t = table.m_HM[i];
    // A lookup compares whole texts, so a stray or doubled blank in a row would hide it from a
    // search for the proper symbol.
    EXPECT_TRUE(!t.empty() && t.front() != ' ' && t.back() != ' ' &&
                t.find("  ") == std::string::npos)
        << "\"" << t << "\"";
  }
  EXPECT_EQ(keys.size(), 603u);
  // Fewer texts than rows, since settings can share a symbol: "A 2" stands for group 5 both as
  // setting 2 with axis b and as setting 4 with axis c.
  EXPECT_EQ(texts.size(), 459u);
}

TEST(HermannMauguinTest, TellingRows) {
  struct Row {
    int cs, sg, st, ex;
    const char* ax;
    const char* text;
  };
  const Row rows[] = {
      {1, 1, 1, 0, "n", "P 1"},         {1, 2, 1, 0, "n", "P -1"},
      {2, 3, 1, 1, "b", "P 2"},         {2, 3, 2, 2, "c", "P 1 1 2"},
      {2, 5, 2, 1, "b", "A 2"},         {2, 5, 4, 1, "c", "A 2"},
      {2, 9, 2, 2, "b", "A 1 n 1"},     {2, 14, 1, 2, "b", "P 1 21/c 1"},
      {2, 14, 3, 1, "b", "P 21/a"},     {2, 14, 4, 1, "c", "P 21/a"},
      {2, 15, 6, 2, "c", "I 1 1 2/b"},  {3, 16, 6, 0, "n", "P 2 2 2"},
      {3, 26, 1, 0, "n", "P m c 21"},   {3, 26, 2, 0, "n", "P c m 21"},
      {3, 26, 3, 0, "n", "P 21 m a"},   {3, 26, 4, 0, "n", "P 21 a m"},
      {3, 26, 5, 0, "n", "P b 21 m"},   {3, 26, 6, 0, "n", "P m 21 b"},
      {3, 38, 3, 0, "n", "B 2 m m"},    {3, 38, 6, 0, "n", "A m 2 m"},
      {3, 39, 1, 0, "n", "A b m 2"},    {3, 64, 1, 0, "n", "C m c a"},
      {3, 61, 4, 0, "n", "P c a b"},    {3, 62, 3, 0, "n", "P b n m"},
      {3, 62, 6, 0, "n", "P n a m"},    {4, 88, 1, 0, "n", "I 41/a"},
      {4, 113, 1, 0, "n", "P -4 21 m"}, {4, 141, 1, 0, "n", "I 41/a m d"},
      {5, 150, 1, 0, "n", "P 3 2 1"},   {5, 162, 1, 0, "n", "P -3 1 m"},
      {5, 166, 1, 0, "n", "R -3 m"},    {6, 194, 1, 0, "n", "P 63/m m c"},
      {7, 205, 1, 0, "n", "P a -3"},    {7, 227, 1, 0, "n", "F d -3 m"},
      {7, 230, 1, 0, "n", "I a -3 d"},
  };
  const THM table;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    bool found = false;
    for (int i = 0; i < table.m_ln && !found; ++i) {
      // All six columns must agree in the same row; the text alone would not tell the two "P 21/a"
      // rows apart.
      found = table.m_CS[i] == r.cs && table.m_SG[i] == r.sg && table.m_St[i] == r.st &&
              table.m_Ex[i] == r.ex && table.m_Ax[i] == r.ax && table.m_HM[i] == r.text;
    }
    EXPECT_TRUE(found);
  }
}

TEST(HermannMauguinTest, SearchNumGivesTheLastMatch) {
  struct Case {
    int cs, sg, st;
    bool found;
    const char* text;
  };
  // Group 14 setting 1 has a short row and, in a later block, a full one, so the last match is "P
  // 1 21/c 1". The crystal system must match as well: group 14 under system 4 finds nothing and
  // yields "none".
  const Case cases[] = {
      {2, 14, 1, true, "P 1 21/c 1"}, {2, 3, 2, true, "P 1 1 2"},  {2, 15, 6, true, "I 1 1 2/b"},
      {7, 227, 1, true, "F d -3 m"},  {3, 16, 6, true, "P 2 2 2"}, {3, 39, 2, false, "none"},
      {4, 85, 2, false, "none"},      {5, 166, 2, false, "none"},  {4, 14, 1, false, "none"},
      {0, 1, 1, false, "none"},
  };
  const THM table;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cs) + ", " + std::to_string(c.sg) + ", " + std::to_string(c.st));
    std::string text = "stale";
    EXPECT_EQ(table.SearchNum(c.cs, c.sg, c.st, text), c.found);
    EXPECT_EQ(text, c.text);
  }
}

TEST(HermannMauguinTest, SearchCSComparesWholeTexts) {
  struct Case {
    const char* text;
    bool found;
    int cs;
  };
  const Case cases[] = {
      {"P 21/c", true, 2},   {"P21/c", false, 0},   {"p 21/c", false, 0}, {"P 21/c ", false, 0},
      {"P  21/c", false, 0}, {"F m -3 m", true, 7}, {"P 2 2 2", true, 3}, {"", false, 0},
  };
  const THM table;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int cs = -1;
    EXPECT_EQ(table.SearchCS(c.text, cs), c.found);
    EXPECT_EQ(cs, c.cs);
  }
}

TEST(HermannMauguinTest, SearchSGStTakesTheFirstMatchWithTheAxisLetter) {
  struct Case {
    const char* text;
    const char* ax;
    bool found;
    int sg, st;
  };
  // "P 2 2 2" belongs to several settings of group 16, and the first is returned. The axis letter
  // separates "P 21/a" into setting 3 for b and 4 for c. A miss gives 1, 1, which is also a real
  // group and setting, so only the return value tells the two apart.
  const Case cases[] = {
      {"P 2 2 2", "n", true, 16, 1},   {"P b c a", "n", true, 61, 1},
      {"P c a b", "n", true, 61, 2},   {"I c a b", "n", true, 73, 2},
      {"P 21/c", "b", true, 14, 1},    {"P 21/a", "b", true, 14, 3},
      {"P 21/a", "c", true, 14, 4},    {"P 1 1 21/a", "c", true, 14, 4},
      {"P 21/c", "n", false, 1, 1},    {"P 21/c", "", false, 1, 1},
      {"P b c a", "a", false, 1, 1},   {"R -3 m", "n", true, 166, 1},
      {"F m -3 m", "n", true, 225, 1}, {"C m c e", "n", false, 1, 1},
  };
  const THM table;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.ax);
    int sg = -1;
    int st = -1;
    EXPECT_EQ(table.SearchSGSt(c.text, c.ax, sg, st), c.found);
    EXPECT_EQ(sg, c.sg);
    EXPECT_EQ(st, c.st);
  }
}

}  // namespace
}  // namespace crystal
