/*
 * Checks line reading, integer and real conversion, trimming and tokenizing on small inputs. The
 * conversion tables keep the returned flag apart from what is stored, because a number followed by
 * other text is passed out although the call fails. Each row starts from a value that no row
 * expects, so an untouched output can be told from a written one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/model/text_parsing.h"

using namespace conformer::model;

namespace {

std::vector<std::string> readAll(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  while (safeGetline(in, line)) lines.push_back(line);
  // Reading again after the end must keep failing, not return a last empty line.
  EXPECT_FALSE(safeGetline(in, line));
  return lines;
}

}  // namespace

TEST(TextParsingTest, SafeGetlineEndsLinesAtCrLfAndCrLf) {
  using L = std::vector<std::string>;
  EXPECT_EQ(readAll("a\r\nb\rc\nd"), (L{"a", "b", "c", "d"}));
  EXPECT_EQ(readAll("a\r"), (L{"a"}));
  EXPECT_EQ(readAll(""), L{});
  EXPECT_EQ(readAll("\n"), (L{""}));
  // The second LF ends an empty line and the CR LF pair ends just one more, so two empty strings
  // stand between x and y.
  EXPECT_EQ(readAll("x\n\n\r\ny"), (L{"x", "", "", "y"}));
}

TEST(TextParsingTest, IntegerConversion) {
  struct Case {
    const char* text;
    bool result;
    // Whether the output is written, which differs from `result` for "12 ": 12 is stored, but the
    // blank after it makes the call return false.
    bool stored;
    int value;
  } cases[] = {
      {"12", true, true, 12},
      {"+12", true, true, 12},
      {"0012", true, true, 12},
      {"-007", true, true, -7},
      {"12 ", false, true, 12},
      {"", false, false, 0},
      {"-", false, false, 0},
      {"x1", false, false, 0},
      {"2147483647", true, true, 2147483647},
      {"-2147483648", true, true, -2147483647 - 1},
      {"2147483648", false, false, 0},
      {"99999999999999999999", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = 4242;
    EXPECT_EQ(parseInt(c.text, &value), c.result);
    EXPECT_EQ(value, c.stored ? c.value : 4242);
  }
  EXPECT_TRUE(parseInt("5", nullptr));
  std::int32_t v = 0;
  const std::string padded = " \t5\t ";
  EXPECT_TRUE(parseIntToken(padded.data(), padded.data() + padded.size(), &v));
  EXPECT_EQ(v, 5);
  const std::string trailing = "5 x";
  v = 0;
  // White space after the number is skipped, then the x stops the parse. The 5 has already been
  // stored by then, hence the check that follows.
  EXPECT_FALSE(parseIntToken(trailing.data(), trailing.data() + trailing.size(), &v));
  EXPECT_EQ(v, 5);
  const std::string blanks = "   ";
  EXPECT_FALSE(parseIntField(blanks.begin(), blanks.end(), &v));
  const std::string field = "  17";
  EXPECT_TRUE(parseIntField(field.begin(), field.end(), &v));
  EXPECT_EQ(v, 17);
}

TEST(TextParsingTest, RealConversion) {
  struct Case {
    const char* text;
    bool result;
    bool stored;
    double value;
  } cases[] = {
      {"1e5", true, true, 1e5},
      {".5", true, true, 0.5},
      {"5.", true, true, 5.0},
      {"-inf", true, true, -INFINITY},
      {"Infinity", true, true, INFINITY},
      {"-1.25E-2", true, true, -0.0125},
      {"+3", true, true, 3.0},
      {"1e", false, false, 0},
      {".", false, false, 0},
      {"1.5x", false, true, 1.5},
      {"", false, false, 0},
      {"e5", false, false, 0},
      {"1e400", true, true, INFINITY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 42.0;
    EXPECT_EQ(parseDouble(c.text, &value), c.result);
    // Exact equality also holds for infinities, so "1e400" can be a row.
    EXPECT_EQ(value, c.stored ? c.value : 42.0);
  }
  // NaN is unequal even to itself, so it cannot be a row of the table above and needs isnan.
  double nan = 0;
  EXPECT_TRUE(parseDouble("NaN", &nan));
  EXPECT_TRUE(std::isnan(nan));
  const std::string field = " -2.5e1 ";
  double d = 0;
  EXPECT_TRUE(parseDoubleField(field.begin(), field.end(), &d));
  EXPECT_EQ(d, -25.0);
}

TEST(TextParsingTest, TrimAndTokenizer) {
  EXPECT_EQ(trim("  ab  "), "ab");
  EXPECT_EQ(trim("\t"), "");
  EXPECT_EQ(trim("a b"), "a b");
  EXPECT_EQ(trim("\nab\n"), "\nab\n");

  using T = std::vector<std::string>;
  struct Case {
    const char* label;
    std::string text, separators;
    T tokens;
  } cases[] = {
      {"runs of separators", "a  b", " ", {"a", "b"}},
      {"quoted blank", "a \"b c\" d", " ", {"a", "b c", "d"}},
      {"quotes split tokens", "ab\"cd\"ef", " ", {"ab", "cd", "ef"}},
      {"empty quotes", "\"\"", " ", {}},
      {"quote as separator", "a\"b c", " \"", {"a", "b", "c"}},
      {"unclosed quote", "a \"b c", " ", {"a", "b c"}},
      {"default separators", "x\ty z", "\t ", {"x", "y", "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // In the "quoted blank" row the opening quote stops the blank from separating until the
    // closing one, so "b c" stays whole. With the quote among the separators it only splits,
    // giving a, b, c.
    EXPECT_EQ(StringTokenizer(c.text, c.separators).tokens, c.tokens);
  }
  StringTokenizer t("one two");
  EXPECT_EQ(t.countTokens(), 2);
  EXPECT_EQ(t.nextToken(), "one");
  EXPECT_EQ(t.nextToken(), "two");
  EXPECT_EQ(t.nextToken(), "");
  // The failed read above must not advance the position, or this count would be -1.
  EXPECT_EQ(t.countTokens(), 0);
  EXPECT_EQ(t[1], "two");
  EXPECT_EQ(t[5], "");
}
