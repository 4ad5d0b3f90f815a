/*
 * Checks the routines that cut one token off the front of a text, and the splitter and line
 * wrapper for keyword lines. A cutter changes both its arguments: the token receives the piece cut
 * off, and the text keeps what follows, ready for the next cut. Most tests go through tables in
 * which each row gives an input and the token and rest it must leave. The variants differ in which
 * separators count, which commas are dropped and what is trimmed, so similar inputs recur with
 * different results.
 */
#include "model/text_tokens.h"

#include <gtest/gtest.h>

#include <functional>

namespace model {
namespace {

using Cutter = std::function<void(std::string&, std::string&)>;

struct CutCase {
  const char* label;
  const char* input;
  const char* token;
  const char* rest;
};

void runCases(const Cutter& cut, std::initializer_list<CutCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The token starts with old content, so a cutter that leaves it untouched on empty input
    // fails.
    std::string text = c.input, token = "stale";
    cut(text, token);
    EXPECT_EQ(token, c.token);
    EXPECT_EQ(text, c.rest);
  }
}

// One comma is dropped at each end before the cut. So ",a,b," is cut as "a,b", while ",,a" still
// starts with a comma and gives an empty token with "a" left over.
TEST(CutTokenTest, MainProgramReading) {
  runCases([](std::string& t, std::string& k) { CutToken(t, k); },
           {
               {"empty text", "", "", ""},
               {"blanks only", "   ", "", ""},
               {"no separator", "  abc  ", "abc", ""},
               {"blank separator", " a b c ", "a", "b c"},
               {"comma separator", "1.5,2.5", "1.5", "2.5"},
               {"comma comes first", "a,b c", "a", "b c"},
               {"blank comes first", "a b,c", "a", "b,c"},
               {"leading and trailing commas", ",a,b,", "a", "b"},
               {"trailing comma only", "a,", "a", ""},
               {"only one leading comma dropped", ",,a", "", "a"},
               {"blank after comma stays in rest", "a, b", "a", " b"},
               {"quotes are ordinary characters", "\"x y\" z", "\"x", "y\" z"},
               {"tab is trimmed", "\tq\t", "q", ""},
           });
}

// Here a trailing comma goes only if it is the text's one comma: "a b," leaves "b", but "a,b,"
// leaves "b,", where the default reading would leave "b".
TEST(CutTokenTest, ViewerReadingKeepsATrailingCommaThatIsNotTheOnlyOne) {
  runCases([](std::string& t, std::string& k) { CutToken(t, k, TrailingComma::DropWhenSole); },
           {
               {"sole trailing comma dropped", "a b,", "a", "b"},
               {"second comma keeps it", "a,b,", "a", "b,"},
               {"leading comma still dropped", ",a", "a", ""},
           });
}

TEST(CutTokenTest, CommaBlankAndSeparatorVariants) {
  runCases(CutTokenComma, {
                              {"blanks kept inside", "a b,c", "a b", "c"},
                              {"leading and trailing commas", ",x,", "x", ""},
                              {"empty", "", "", ""},
                          });
  runCases(CutTokenBlank, {
                              {"comma is no separator", " a,b c", "a,b", "c"},
                              {"no blank", "abc", "abc", ""},
                              {"empty", "", "", ""},
                          });
  // Only one blank is used up as the separator; the second stays at the front of the rest.
  runCases(CutTokenBlank2, {{"same as CutTokenBlank", "x  y", "x", " y"}});
  // The outer blanks of the whole text go, but those around the separator stay on both parts.
  runCases([](std::string& t, std::string& k) { CutTokenBy(t, k, "="); },
           {
               {"key and value", " basis = 6-31G ", "basis ", " 6-31G"},
               {"no separator", "abc", "abc", ""},
               {"commas untouched", ",a=b,", ",a", "b,"},
               {"empty", "", "", ""},
           });
}

// The position counts from 1, and 0 means that the token ran to the end. It alone tells "ab\" from
// "ab", since both give the token "ab" and an empty rest.
TEST(CutTokenTest, ByExTellsWhetherASeparatorWasFound) {
  const struct {
    const char* label;
    const char* input;
    const char* token;
    const char* rest;
    int position;
  } cases[] = {
      {"separator inside", "ab\\cd", "ab", "cd", 3},
      {"separator at the end", "ab\\", "ab", "", 3},
      {"runs to the end", "abcd", "abcd", "", 0},
      {"empty field", "\\\\x", "", "\\x", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = c.input, token;
    int position = -1;
    CutTokenByEx(text, token, "\\", position);
    EXPECT_EQ(token, c.token);
    EXPECT_EQ(text, c.rest);
    EXPECT_EQ(position, c.position);
  }
}

TEST(CutTokenTest, QuotedLineAndFixedFields) {
  // After a closing quote the rest keeps its leading blank, whereas an unquoted token uses up the
  // blank behind it.
  runCases(CutQuotedToken,
           {
               {"quoted with blanks", "  \"B3LYP/6-31G(d)\" rest", "B3LYP/6-31G(d)", " rest"},
               {"empty quotes", "\"\"x", "", "x"},
               {"unclosed quote", "\"abc", "abc", ""},
               {"unquoted", "abc def", "abc", "def"},
               {"empty", "", "", ""},
           });
  // Only the pair CR LF ends a line here; a lone LF is ordinary text.
  runCases(CutLine, {
                        {"first line", "one\r\ntwo\r\n", "one", "two\r\n"},
                        {"no CR LF", "one\ntwo", "one\ntwo", ""},
                        {"empty line", "\r\nx", "", "x"},
                    });
  // The width is counted before trimming: the first four characters, "  1 ", become "1".
  runCases([](std::string& t, std::string& f) { CutFixedField(t, f, 4); },
           {
               {"trimmed field", "  1 23456", "1", "23456"},
               {"shorter than width", "ab", "ab", ""},
           });
}

// A field wider than 10 gives its last ten characters back to the front of the text, followed by a
// blank even when the text is empty. Of the 13 characters in "1.5-10.123456", the first three stay
// in the field.
TEST(CutTokenTest, SplitRunTogetherField) {
  const struct {
    const char* label;
    const char* field;
    const char* text;
    const char* keptField;
    const char* newText;
  } cases[] = {
      {"fits", "-0.12345", "next", "-0.12345", "next"},
      {"two run-together values", "-12.345678-11.234567", "x", "-12.345678", "-11.234567 x"},
      {"remainder first", "1.5-10.123456", "", "1.5", "-10.123456 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string field = c.field, text = c.text;
    SplitRunTogetherField(text, field, 10);
    EXPECT_EQ(field, c.keptField);
    EXPECT_EQ(text, c.newText);
  }
}

// Mode 1 splits at blanks, 2 at commas and 3 at both; another mode throws. Tokens are stored from
// index 1, so the vector has one element more than the bound and element 0 stays empty.
TEST(SplitTokensTest, ModesStopsAndBound) {
  std::vector<std::string> tokens;
  int count = -1;
  EXPECT_EQ(SplitTokens(3, " $CONTRL SCFTYP=RHF,RUNTYP=ENERGY $END", tokens, count, 100), 4);
  EXPECT_EQ(count, 4);
  ASSERT_EQ(tokens.size(), 101u);
  EXPECT_EQ(tokens[1], "$CONTRL");
  EXPECT_EQ(tokens[3], "RUNTYP=ENERGY");
  EXPECT_EQ(tokens[4], "$END");
  EXPECT_TRUE(tokens[0].empty());

  EXPECT_EQ(SplitTokens(1, "a,b c", tokens, count, 20), 2);
  EXPECT_EQ(tokens[1], "a,b");
  EXPECT_EQ(SplitTokens(2, "a b,c", tokens, count, 20), 2);
  EXPECT_EQ(tokens[1], "a b");
  // An empty token ends the split: the double comma leaves one empty field.
  EXPECT_EQ(SplitTokens(3, "a,,,b", tokens, count, 20), 1);
  EXPECT_EQ(SplitTokens(3, "", tokens, count, 20), 0);

  std::string many;
  for (int i = 0; i < 40; ++i) many += "w" + std::to_string(i) + " ";
  // The split stops after 30 tokens even with a bound of 100; a lower bound, such as 20 below,
  // stops it sooner.
  EXPECT_EQ(SplitTokens(1, many, tokens, count, 100), 30);
  EXPECT_EQ(tokens[30], "w29");
  EXPECT_EQ(SplitTokens(1, many, tokens, count, 20), 20);
  EXPECT_EQ(tokens.size(), 21u);
  EXPECT_THROW(SplitTokens(4, "a", tokens, count, 20), std::invalid_argument);
}

TEST(WrapKeywordLineTest, WrapsAtWidthWithIndentRules) {
  EXPECT_EQ(WrapKeywordLine(60, "# opt freq b3lyp/6-31g(d,p)", ""), "# opt freq b3lyp/6-31g(d,p)");
  // A line with its words and their blanks may reach the width, not pass it.
  EXPECT_EQ(WrapKeywordLine(8, "aaa bbb ccc", ""), "aaa bbb\r\nccc");
  // The blank after each word counts towards the width: "aaa bbb " takes 8, so it fits above but
  // not in 7.
  EXPECT_EQ(WrapKeywordLine(7, "aaa bbb ccc", ""), "aaa\r\nbbb\r\nccc");
  // The first line takes exactly 20 with its last blank. A continuation line is indented one blank
  // deeper than the first, but $END returns to the given indent.
  EXPECT_EQ(WrapKeywordLine(20, " $CONTRL SCFTYP=RHF RUNTYP=OPTIMIZE $END", " "),
            " $CONTRL SCFTYP=RHF\r\n  RUNTYP=OPTIMIZE\r\n $END");
  // A word longer than the width is neither broken nor preceded by an empty line.
  EXPECT_EQ(WrapKeywordLine(3, "verylongword x", ""), "verylongword\r\nx");
  EXPECT_EQ(WrapKeywordLine(10, "", ""), "");
}

}  // namespace
}  // namespace model
