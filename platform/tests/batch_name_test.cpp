#include "platform/batch_name.h"

#include <gtest/gtest.h>

namespace {

using platform::BatchQuoting;

TEST(BatchNameTest, PassesOrdinaryNames) {
  for (const char* name : {"water.gjf", "water.gjf_temp", "/home/u/mol-1/water_2.log", "a+b.chk",
                           "C:\\work\\x.chk", "benzene.xyz"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::batchName(name, BatchQuoting::Unquoted), name);
    EXPECT_EQ(platform::batchName(name, BatchQuoting::Quoted), name);
  }
  EXPECT_EQ(platform::batchName("my mol (1).gjf", BatchQuoting::Quoted), "my mol (1).gjf");
}

TEST(BatchNameTest, RefusesCharactersTheCommandLanguageActsOn) {
  struct Case {
    const char* name;
    bool refusedQuoted;  // also refused between quotes
    const char* named;   // how the message names the character
  };
  const Case cases[] = {
      {"a&b.gjf", false, "\"&\""},    {"a|b.gjf", false, "\"|\""},   {"a;b.gjf", false, "\";\""},
      {"a<b", false, "\"<\""},        {"a>b", false, "\">\""},       {"a^b", false, "\"^\""},
      {"a(1).gjf", false, "\"(\""},   {"a b.gjf", false, "a blank"}, {"a,b", false, "\",\""},
      {"a=b", false, "\"=\""},        {"a%PATH%b", true, "\"%\""},   {"a\"b", true, "\"\"\""},
      {"a$(x)", true, "\"$\""},       {"a`x`", true, "\"`\""},       {"a!x!", true, "\"!\""},
      {"a\r\nb", true, "a line end"}, {"a\tb", true, "a tab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)platform::batchName(c.name, BatchQuoting::Unquoted);
      ADD_FAILURE() << "not refused";
    } catch (const platform::UnsafeBatchNameError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(std::string("holds ") + c.named), std::string::npos) << message;
      EXPECT_NE(message.find(c.name), std::string::npos) << message;
    }
    if (c.refusedQuoted)
      EXPECT_THROW((void)platform::batchName(c.name, BatchQuoting::Quoted),
                   platform::UnsafeBatchNameError);
    else
      EXPECT_NO_THROW((void)platform::batchName(c.name, BatchQuoting::Quoted));
  }
}

// A path of this system keeps a backslash as part of a name, which no batch line can hold; a
// path of the Windows build has backslashes for separators, as batch lines do.
TEST(BatchNameTest, RefusesPathsWhoseNamesHoldABackslash) {
  for (const char* path : {"/home/u/a\\b.gjf", "/home/u/my\\dir/x.gjf"}) {
    SCOPED_TRACE(path);
    const std::string refusal = platform::batchPathRefusal(path);
    EXPECT_NE(refusal.find(std::string("\"") + path + "\" holds \"\\\""), std::string::npos)
        << refusal;
  }
  for (const char* path : {"/home/u/a b's $x.gjf", "C:\\work\\x.gjf", "x.gjf", ""})
    EXPECT_EQ(platform::batchPathRefusal(path), "") << path;
}

// refuseBatchPath is the same refusal as an exception, for the doors that write batch files.
TEST(BatchNameTest, RefuseBatchPathThrowsTheRefusal) {
  for (const char* path : {"/home/u/a\\b.gjf", "/home/u/my\\dir/x.gjf"}) {
    SCOPED_TRACE(path);
    try {
      platform::refuseBatchPath(path);
      ADD_FAILURE() << "passed";
    } catch (const platform::UnsafeBatchNameError& e) {
      EXPECT_EQ(e.what(), platform::batchPathRefusal(path));
    }
  }
  EXPECT_NO_THROW(platform::refuseBatchPath("/home/u/a b's $x.gjf"));
}

}  // namespace
