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
  } cases[] = {{"C.ar", 6},
               {"CL", 17},
               {"S.O2", 16},
               {"N.4", 7},
               {"O.t3p", 8},
               {"Du", 0},
               {"Hev", 0},
               {"Co.oh", 27},
               {"Zr", -1},
               {"", -1},
               // The query types as the Tripos table spells them.
               {"Any", 0},
               {"Hal", 0},
               {"Het", 0},
               {"Hev", 0},
               {"LP", 0},
               {"Du.C", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const SybylType* row = findSybylType(c.type);
    EXPECT_EQ(row ? row->element : -1, c.element);
  }
  EXPECT_EQ(findSybylType("N.4")->formalCharge, 1);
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
