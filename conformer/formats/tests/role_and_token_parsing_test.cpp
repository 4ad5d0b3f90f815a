/*
 * Runs parseRoles, parseRevisionNumber and countNumericTokens on fixed texts and compares the
 * results with literal values.
 */
#include <gtest/gtest.h>

#include "conformer/formats/role_and_token_parsing.h"

using namespace conformer::formats;

TEST(RoleAndTokenParsingTest, ParsesRoleLists) {
  struct Case {
    const char* text;
    int mask;
    const char* rest;
  } cases[] = {
      {"Target,LIGAND", 3, ""},     {"target,all", 7, ""}, {"all,none", 0, ""},
      {"ligand,water", 2, "water"}, {"", 0, ""},           {"solvent, target", 4, " target"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The start value -1 is no expected mask, so the rows that want 0 show that parseRoles writes
    // the mask even for empty text.
    int mask = -1;
    EXPECT_EQ(parseRoles(mask, c.text), c.rest);
    EXPECT_EQ(mask, c.mask);
  }
}

TEST(RoleAndTokenParsingTest, RevisionAndNumericTokens) {
  EXPECT_EQ(parseRevisionNumber("$Revision: 1140 $"), "1140");
  EXPECT_EQ(parseRevisionNumber("$Revision$"), "");
  EXPECT_EQ(countNumericTokens("1.5 x 2e3 4a -inf", " "), 3);
  EXPECT_EQ(countNumericTokens("1,2,,3", ","), 3);
  EXPECT_EQ(countNumericTokens("", " "), 0);
}
