/*
 * Pins down string routines that count characters from 1 and clamp positions and lengths out of
 * range instead of throwing, then the helpers that align fields, insert separators and make names
 * plain ASCII.
 */
#include "model/text_routines.h"

#include <gtest/gtest.h>

#include "model/run_time_text.h"

namespace model {
namespace {

TEST(RunTimeTextTest, CopyPosDeleteInsertClampLikeTheRunTime) {
  // A start of 0 is read as 1, so both characters asked for are returned.
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 3, 100), "cdef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
  EXPECT_EQ(Pos("cd", "abcdcd"), 3);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  std::string s = "abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, "adef");
  Delete(s, 10, 1);
  EXPECT_EQ(s, "adef");
  Insert("XY", s, 2);
  EXPECT_EQ(s, "aXYdef");
  Insert("!", s, 99);
  EXPECT_EQ(s, "aXYdef!");
  // Trimming takes control characters as well as blanks, here \x01.
  EXPECT_EQ(Trim("\t\r\n x y \x01"), "x y");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  // Only ASCII letters change case; the two UTF-8 bytes of the accented letter pass through.
  EXPECT_EQ(UpperCase("aBc\xC3\xA9"), "ABC\xC3\xA9");
  EXPECT_EQ(LowerCase("ABC"), "abc");
  EXPECT_TRUE(SameText("Cl", "CL"));
  EXPECT_FALSE(SameText("Cl", "C"));
}

TEST(TextRoutinesTest, AlignmentAndSeparators) {
  EXPECT_EQ(AlignRight("  12 ", 5), "   12");
  // Text too long for the field loses its right end, even when aligned right.
  EXPECT_EQ(AlignRight("123456", 4), "1234");
  EXPECT_EQ(AlignLeft(" ab", 4), "ab  ");
  EXPECT_EQ(AlignLeft("", 2), "  ");
  EXPECT_EQ(PosIn("hello", "ll"), 3);
  EXPECT_EQ(RemoveBlanks(" a b  c "), "abc");
  EXPECT_EQ(InsertEvery("abcdefg", 3, "|"), "abc|def|g");
  EXPECT_EQ(InsertEvery("abc", 3, "|"), "abc");
  EXPECT_EQ(InsertEvery("abc", 0, "|"), "abc");
}

TEST(TextRoutinesTest, HalfWidthAndAsciiSafeNames) {
  // "ＡＢ１　ｘ" in full-width forms.
  EXPECT_EQ(ToHalfWidth("\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\x91\xE3\x80\x80\xEF\xBD\x98"), "AB1 x");
  EXPECT_EQ(ToHalfWidth("kept \xE6\x97\xA5"), "kept \xE6\x97\xA5");
  // "山田 太郎": two CJK characters, a blank, two more.
  EXPECT_EQ(ToAsciiSafeName("\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E"),
            "5C717530_592A90CE");
  EXPECT_EQ(ToAsciiSafeName("john doe"), "john_doe");
  // A byte that is not valid UTF-8 becomes its two hex digits, while a CJK character becomes four.
  EXPECT_EQ(ToAsciiSafeName("bad\xFF"), "badFF");
}

}  // namespace
}  // namespace model
