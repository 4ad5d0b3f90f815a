#include "molfile/sybyl_types.h"

#include <gtest/gtest.h>

#include <set>

#include "molfile/element_names.h"

namespace molfile {
namespace {

// Every spelling of every row leads back to that row, and no spelling stands in two rows:
// the readers would otherwise give one type two elements.
TEST(SybylTypesTest, EverySpellingFindsItsOwnRow) {
  std::set<std::string> seen;
  for (const SybylType& row : sybylTypes())
    for (const std::string& name : sybylTypeNames(row)) {
      EXPECT_TRUE(seen.insert(name).second) << name << " stands in two rows";
      EXPECT_EQ(findSybylType(name), &row) << name;
    }
}

TEST(SybylTypesTest, TypesAsFilesWriteThem) {
  const struct {
    const char* type;
    int element;  // -1: not in the table
  } cases[] = {{"C.ar", 6}, {"CL", 17}, {"S.O2", 16},  {"N.4", 7}, {"O.t3p", 8},
               {"Du", 0},   {"Hev", 0}, {"Co.oh", 27}, {"Zr", -1}, {"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const SybylType* row = findSybylType(c.type);
    EXPECT_EQ(row ? row->element : -1, c.element);
  }
  EXPECT_EQ(findSybylType("N.4")->formalCharge, 1);
}

// Every type of the Tripos SYBYL table, as the table spells it, is a row of ours with its element
// (0 for the dummies, the lone pair and the query types).
TEST(SybylTypesTest, EveryTriposTypeIsARow) {
  const struct {
    const char* type;
    int element;
  } cases[] = {{"C.3", 6},  {"C.2", 6},    {"C.1", 6},    {"C.ar", 6},  {"C.cat", 6}, {"N.3", 7},
               {"N.2", 7},  {"N.1", 7},    {"N.ar", 7},   {"N.am", 7},  {"N.pl3", 7}, {"N.4", 7},
               {"O.3", 8},  {"O.2", 8},    {"O.co2", 8},  {"O.spc", 8}, {"O.t3p", 8}, {"S.3", 16},
               {"S.2", 16}, {"S.O", 16},   {"S.O2", 16},  {"P.3", 15},  {"F", 9},     {"Cl", 17},
               {"Br", 35},  {"I", 53},     {"H", 1},      {"H.spc", 1}, {"H.t3p", 1}, {"LP", 0},
               {"Du", 0},   {"Du.C", 0},   {"Any", 0},    {"Hal", 0},   {"Het", 0},   {"Hev", 0},
               {"Li", 3},   {"Na", 11},    {"Mg", 12},    {"Al", 13},   {"Si", 14},   {"K", 19},
               {"Ca", 20},  {"Cr.th", 24}, {"Cr.oh", 24}, {"Mn", 25},   {"Fe", 26},   {"Co.oh", 27},
               {"Cu", 29},  {"Zn", 30},    {"Se", 34},    {"Mo", 42},   {"Sn", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const SybylType* row = findSybylType(c.type);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->element, c.element);
  }
}

TEST(SybylTypesTest, BuiltInElementNamesReadSymbolsAsFilesWriteThem) {
  const ElementNames& names = builtInElementNames();
  const struct {
    const char* text;
    int element;
  } cases[] = {{"Cl1", 17}, {"CL", 17}, {"C.ar", 6}, {"CA1", 20},
               {"HG", 80},  {"Xx", 0},  {"1", 0},    {"Cn", 112}};
  for (const auto& c : cases) EXPECT_EQ(names.index(c.text), c.element) << c.text;
  EXPECT_EQ(names.symbol(17), "Cl");
  EXPECT_EQ(names.symbol(0), "");
}

}  // namespace
}  // namespace molfile
