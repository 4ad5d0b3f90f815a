/*
 * Pins the text helpers down by calling them with literal input and comparing exact results:
 * printf-style formatting, splitting, trimming, path cutting, case folding and number reading. The
 * tests share no state, so their order does not matter. The number tests set two families side by
 * side: the leading readers take a number from the front of a text and ignore the rest, while the
 * whole readers refuse a word with anything left over. Unreadable text gives an empty optional,
 * except from StringToDouble and StringToInt, which fall back to 0.
 */
#include "tools/polymer/text_utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace polymer {
namespace {

// 0.125 is exact in binary, so two decimals are a true tie, which goes to the even digit: 0.12. In
// the template row "%%" gives a percent sign, "%d" takes the 7 and the other characters are
// copied, which makes "%-7s ", itself a format for a later call.
TEST(TextUtilitiesTest, FormatsLikePrintf) {
  struct Case {
    const char* label;
    std::string got;
    const char* expected;
  } cases[] = {
      {"fixed 25.15", FormatString("%25.15f", 1.5), "        1.500000000000000"},
      {"negative fixed", FormatString("%25.15f", -2.25), "       -2.250000000000000"},
      {"rounds half of last digit", FormatString("%.2f", 0.125), "0.12"},
      {"default precision", FormatString("%f", 20.0), "20.000000"},
      {"one decimal", FormatString("%3.1f", 0.0), "0.0"},
      {"left text", FormatString("%-5s|", "C.3"), "C.3  |"},
      {"right text", FormatString("%10s|", "POLYMER"), "   POLYMER|"},
      {"integer width", FormatString("%9d|%-9d|", 12, -3), "       12|-3       |"},
      {"narrow integer keeps digits", FormatString("%1d", 180), "180"},
      {"zero padded", FormatString("%05d %06.2f", -42, 3.14159), "-0042 003.14"},
      {"percent and template", FormatString("%%-%ds ", 7), "%-7s "},
      {"scientific", FormatString("%e", 12345.678), "1.234568e+04"},
      {"general", FormatString("%g", 0.0001), "0.0001"},
      {"negative zero", FormatString("%.1f", -0.0), "-0.0"},
      {"wide number", FormatString("%.1f", 1e20), "100000000000000000000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.got, c.expected);
  }
  EXPECT_EQ(FormatString("%s", std::string(3000, 'x')).size(), 3000u);
}

TEST(TextUtilitiesTest, SplitsAtWholeDelimiterAndDropsEmptyPieces) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(Split("a,,b,", ","), (Pieces{"a", "b"}));
  EXPECT_EQ(Split("no delimiter", ";"), (Pieces{"no delimiter"}));
  EXPECT_EQ(Split("", ","), Pieces{});
  EXPECT_EQ(Split("  1.0   2.0 ", " "), (Pieces{"1.0", "2.0"}));
  EXPECT_EQ(Split("a\tb c", " "), (Pieces{"a\tb", "c"}));
  EXPECT_EQ(Split("x::y:z", "::"), (Pieces{"x", "y:z"}));
  EXPECT_EQ(Split("abc", ""), (Pieces{"abc"}));
}

TEST(TextUtilitiesTest, TrimsCasesAndFindsCharacters) {
  EXPECT_EQ(FindFirstNotBlank(" \t x "), 3);
  EXPECT_EQ(FindLastNotBlank(" \t x "), 3);
  EXPECT_EQ(FindFirstNotBlank("   "), -1);
  EXPECT_EQ(FindLastNotBlank(""), -1);
  EXPECT_EQ(trimBlanks("\t key \r\n"), "key");
  EXPECT_EQ(trimBlanks(" \r\n"), "");
  EXPECT_EQ(FindLastSlash("C:\\tools/bin\\x.exe"), 12);
  EXPECT_EQ(FindLastSlash("x.exe"), -1);
  EXPECT_EQ(moduleDirOf("C:\\tools\\x.exe"), "C:\\tools\\");
  EXPECT_EQ(moduleDirOf("x.exe"), "x.exe");
  // The two bytes above ASCII must come through unchanged; N and M are the letters with a
  // lower-case form here.
  std::string text = "NMonomer_2=\xC4\xD6!";
  ToLower(text);
  EXPECT_EQ(text, "nmonomer_2=\xC4\xD6!");
  const std::string dir = GetModuleDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
}

TEST(TextUtilitiesTest, ReadsLeadingNumbersLikeStreamExtraction) {
  EXPECT_EQ(StringToDouble("2.5e1"), 25.0);
  EXPECT_EQ(StringToDouble("  7 and more"), 7.0);
  EXPECT_EQ(StringToDouble("+1.5x"), 1.5);
  EXPECT_EQ(StringToDouble("-.5"), -0.5);
  EXPECT_EQ(StringToDouble("abc"), 0.0);
  EXPECT_FALSE(leadingDouble("nan").has_value());
  EXPECT_FALSE(leadingDouble("inf").has_value());
  EXPECT_FALSE(leadingDouble("").has_value());
  EXPECT_EQ(StringToInt("12abc"), 12);
  EXPECT_EQ(StringToInt("1.9"), 1);
  EXPECT_EQ(StringToInt(" -4"), -4);
  // Too large for a 32-bit int, so there is no value rather than a clipped one.
  EXPECT_FALSE(leadingInt("99999999999").has_value());
  EXPECT_FALSE(leadingInt("x1").has_value());
  EXPECT_EQ(IntToString(-17), "-17");
  EXPECT_EQ(StringToBool("1"), true);
  EXPECT_EQ(StringToBool("0"), false);
  EXPECT_FALSE(StringToBool("2").has_value());
  EXPECT_FALSE(StringToBool("yes").has_value());
  EXPECT_EQ(wholeDouble("1.5e-3"), 1.5e-3);
  EXPECT_FALSE(wholeDouble("1.5x").has_value());
  EXPECT_FALSE(wholeInt("3.0").has_value());
}

TEST(TextUtilitiesTest, WholeWordTakesOneSignOnly) {
  // dropPlus strips one plus and refuses a minus behind it, which stops "+-5"; "++5" still has a
  // plus left, which the number grammar does not take.
  for (const char* word : {"+-5", "-+5", "++5", "+", "-"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(wholeDouble(word).has_value());
    EXPECT_FALSE(wholeInt(word).has_value());
  }
  EXPECT_EQ(wholeDouble("+5"), 5.0);
  EXPECT_EQ(wholeInt("-5"), -5);
}

}  // namespace
}  // namespace polymer
