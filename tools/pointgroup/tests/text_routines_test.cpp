/*
 * Pins down the number formatting, parsing, field splitting and element lookup, mostly through
 * tables of input and expected result. Rounding is checked through the formatted text, so value
 * and printed form are tested together. The element test builds its own table, because indices
 * follow the order of insertion.
 */
#include "tools/pointgroup/text_routines.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tools/pointgroup/element_table.h"

namespace pointgroup {
namespace {

TEST(TextRoutinesTest, RoundsAwayFromZeroAtTheEighthDecimal) {
  // The magnitude is scaled by 10^8 and rounded up: 1e-12 becomes 0.0001, then 1, and prints as
  // one step. A negative result keeps its sign only above one step, so -1e-8 prints positive,
  // while -1.5e-8 rounds to two steps and stays negative.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.00000000"},           {-0.0, "0.00000000"},       {1e-12, "0.00000001"},
      {-1e-12, "0.00000001"},        {2.5e-9, "0.00000001"},     {-2.5e-9, "0.00000001"},
      {-1e-8, "0.00000001"},         {-1.5e-8, "-0.00000002"},   {-0.5, "-0.50000000"},
      {0.123456781, "0.12345679"},   {0.12345678, "0.12345678"}, {1.0, "1.00000000"},
      {-12.3456789, "-12.34567890"}, {1234.5, "1234.50000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFixed(8, RoundAway(c.value, 8)), c.text);
  }
  EXPECT_EQ(RoundAway(0.4, 0), 1.0);
  EXPECT_EQ(RoundAway(-0.4, -2), 1.0) << "below one decimal the step is 1";
  EXPECT_EQ(FormatInteger(-12), "-12");
  EXPECT_EQ(FormatInteger(0), "0");
}

TEST(TextRoutinesTest, ParsesTheLongestNumberPrefix) {
  // The integer parser stops at a point or an exponent, so "1e-3" gives 1. A value out of range
  // gives 0: "1e999" as a real, "99999999999" as an int.
  struct Case {
    const char* text;
    double real;
    int integer;
  } cases[] = {
      {"12.5abc", 12.5, 12}, {"  -0.25", -0.25, 0},
      {"+3", 3.0, 3},        {"1.9", 1.9, 1},
      {"1e-3", 0.001, 1},    {".5", 0.5, 0},
      {"-.5", -0.5, 0},      {"abc", 0.0, 0},
      {"", 0.0, 0},          {"inf", 0.0, 0},
      {"nan", 0.0, 0},       {"-", 0.0, 0},
      {"1e999", 0.0, 1},     {"99999999999", 99999999999.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseReal(c.text), c.real);
    EXPECT_EQ(ParseInteger(c.text), c.integer);
  }
}

TEST(TextRoutinesTest, SplitsAndDropsEmptyFields) {
  using Fields = std::vector<std::string>;
  EXPECT_EQ(SplitFields(' ', "   "), Fields{});
  EXPECT_EQ(SplitFields(' ', ""), Fields{});
  EXPECT_EQ(SplitFields(' ', " a  b c"), (Fields{"a", "b", "c"}));
  // After the last comma the search starts at the end of the text and finds an empty piece, which
  // is dropped like the one between the two commas.
  EXPECT_EQ(SplitFields(',', "a,,b,"), (Fields{"a", "b"}));
  EXPECT_EQ(lineFields("O\t1.0\v2.0 3.0\r"), (Fields{"O", "1.0", "2.0", "3.0"}));
}

TEST(TextRoutinesTest, PathExistsForFilesAndFolders) {
  const auto folder = std::filesystem::temp_directory_path();
  EXPECT_TRUE(PathExists(folder.string()));
  EXPECT_FALSE(PathExists((folder / "no_such_entry_for_dastrel").string()));
}

TEST(ElementTableTest, MatchesSymbolsInAnyCase) {
  ElementTable table;
  table.add(113, "113", 0.0);  // the settings line becomes entry 0
  table.add(1, "H", 0.32);
  table.add(17, "CL", 0.99);
  table.add(6, "c", 0.77);  // stored symbols match in any case
  struct Case {
    const char* symbol;
    int index;
    const char* label;
  } cases[] = {{"H", 1, "H"}, {"h", 1, "H"},       {"Cl", 2, "Cl"}, {"CL", 2, "Cl"},
               {"C", 3, "c"}, {"Dummy", 0, "113"}, {"#", 0, "113"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    const int index = FindElementIndex(c.symbol, table);
    EXPECT_EQ(index, c.index);
    // Index 0 doubles as "not found", so the optional must be empty exactly there.
    EXPECT_EQ(LookUpElement(c.symbol, table).has_value(), index != 0);
    EXPECT_EQ(ElementLabel(index, table), c.label);
  }
  // The table holds entries 0 to 3, so 4 is the first index past its end.
  EXPECT_EQ(ElementLabel(4, table), "Lp");
  EXPECT_EQ(ElementLabel(0, ElementTable{}), "Lp");
  EXPECT_EQ(weightOf(0, ElementTable{}), 0.0);
}

}  // namespace
}  // namespace pointgroup
