#include "tools/grid/fortran_format.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace grid {
namespace {

std::string joined(const std::vector<std::string>& records) {
  std::string s;
  for (std::size_t i = 0; i < records.size(); ++i) s += (i ? "|" : "") + records[i];
  return s;
}

TEST(FortranFormatTest, WritesEveryQuotedLayout) {
  struct Case {
    const char* label;
    const char* layout;
    std::vector<Value> items;
    const char* text;  // records joined by '|'
  } cases[] = {
      {"i right-aligned", "(i5)", {42}, "   42"},
      {"i negative", "(i4)", {-7}, "  -7"},
      {"i minimum digits", "(i4.4)", {12}, "0012"},
      {"i overflow", "(i2)", {100}, "**"},
      {"i zero", "(i3)", {0}, "  0"},
      {"i negative filling the field", "(i2)", {-9}, "-9"},
      {"i negative one too wide", "(i2)", {-10}, "**"},
      {"i widest negative", "(i20)", {-9223372036854775807LL - 1}, "-9223372036854775808"},
      {"i wider than short fields", "(i34)", {-5}, "                                -5"},
      {"i2 of 8 then blanks and reals",
       "(i2,8x,3f10.6)",
       {8, 0.0, -1.5, 0.529177248},
       " 8          0.000000 -1.500000  0.529177"},
      {"f rounds", "(f10.4)", {3.14159265}, "    3.1416"},
      {"f drops leading zero when short", "(f4.2)", {-0.5}, "-.50"},
      {"f keeps leading zero with room", "(f5.2)", {-0.5}, "-0.50"},
      {"f zero without sign", "(f7.3)", {-0.0001}, "  0.000"},
      {"f overflow", "(f6.2)", {12345.0}, "******"},
      {"f no decimals", "(f6.0)", {12.0}, "   12."},
      {"e13.5", "(e13.5)", {1.5}, "  0.15000E+01"},
      {"e11.5 drops leading 0", "(e11.5)", {-1.5}, "-.15000E+01"},
      {"e of zero", "(e12.5)", {0.0}, " 0.00000E+00"},
      {"e small", "(e13.5)", {-0.000123456}, " -0.12346E-03"},
      {"e rounds up a decade", "(e11.3)", {9.9996}, "  0.100E+02"},
      {"e three-digit exponent", "(e12.5)", {1.5e120}, " 0.15000+121"},
      {"e too narrow", "(e8.5)", {1.5}, "********"},
      {"d", "(5d15.8)", {0.0, 0.0}, " 0.00000000D+00 0.00000000D+00"},
      {"a own length", "(a)", {"Transform {"}, "Transform {"},
      {"a cut", "(a3)", {"ABCDE"}, "ABC"},
      {"a right-aligned", "(a5)", {"AB"}, "   AB"},
      {"a then real", "(a,3f9.4)", {"scale ", 1.0, 1.0, 1.0}, "scale    1.0000   1.0000   1.0000"},
      {"x", "(2x,i1,3x,i1)", {1, 2}, "  1   2"},
      {"slash", "(i3,i4/i3,i4)", {1, 2, 3, 4}, "  1   2|  3   4"},
      {"leading slash", "(/a)", {"coordinate"}, "|coordinate"},
      {"slash then real pair",
       "(/a/e11.5,1x,e11.5)",
       {"text", -1.5, 2.0},
       "|text|-.15000E+01 0.20000E+01"},
      {"apostrophe text with doubled quote", "('PIO''S IN ',a3)", {"ABC"}, "PIO'S IN ABC"},
      {"text only", "('#VRML V2.0 utf8')", {}, "#VRML V2.0 utf8"},
      {"texts across a slash",
       "('solid TRUE'/'creaseAngle 3.141593')",
       {},
       "solid TRUE|creaseAngle 3.141593"},
      {"hollerith comma", "(3f10.3,1h,)", {1.0, 0.5, 0.0}, "     1.000     0.500     0.000,"},
      {"hollerith blank", "(1H ,10X,I3)", {5}, "             5"},
      {"blanks between items write nothing",
       "('Shape {',       ' transparency ',f7.3     ' diffuseColor ',3f7.3,' }}')",
       {0.5, 1.0, 0.0, 0.25},
       "Shape { transparency   0.500 diffuseColor   1.000  0.000  0.250 }}"},
      {"comma texts after the last item",
       "(f10.4,1x,f10.4,1x,f10.4,',')",
       {1.0, 2.0, 3.0},
       "    1.0000     2.0000     3.0000,"},
      {"repeat group", "(10(a7,1x))", {"a", "b"}, "      a       b "},
      {"reversion to the whole layout",
       "(5f16.10)",
       {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0},
       "    1.0000000000    2.0000000000    3.0000000000    4.0000000000    5.0000000000|"
       "    6.0000000000    7.0000000000"},
      {"reversion to the last group", "(a,2(i2))", {"x", 1, 2, 3, 4, 5}, "x 1 2| 3 4| 5"},
      {"eleven labels",
       "(10(a7,1x))",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
       "      1       2       3       4       5       6       7       8       9      10 |     11 "},
      {"integers list",
       "(i4,a1,i4,a1,i4,a1,i4,a1,i4)",
       {4, ",", 5, ",", 12, ",", 8, ",", 0},
       "   4,   5,  12,   8,   0"},
      {"label header",
       "(a,i4.4,a)",
       {" M.O.SYMMETRY_LABELS[", 7, "]="},
       " M.O.SYMMETRY_LABELS[0007]="},
      {"upper case", "(I3,I3,1X,F4.2)", {1, 1, 1.4}, "  1  1 1.40"},
      {"no items, numeric layout", "(i5)", {}, ""},
      {"tab", "(i2,t6,i1)", {1, 2}, " 1   2"},
      {"integer into a real", "(f6.2)", {3}, "  3.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(joined(Layout(c.layout).write(c.items)), c.text);
  }
  // Integers written in place take the same columns, short fields and long ones alike.
  for (const long long v : {0LL, 7LL, -7LL, 99LL, -99LL, 100LL, 1234567LL, -123456LL})
    for (const auto& [width, digits] : {std::pair{2, 0}, {3, 0}, {7, 0}, {7, 4}, {40, 0}}) {
      std::string appended;
      appendInteger(appended, v, width, digits);
      std::array<char, 40> field{};
      EXPECT_EQ(std::string(field.data(), putInteger(field.data(), v, width, digits)), appended)
          << v << " in i" << width << "." << digits;
    }
}

TEST(FortranFormatTest, ReadsFieldsByTheirColumns) {
  struct Case {
    const char* label;
    const char* field;
    int decimals;
    double value;
  } cases[] = {
      {"implicit decimals in f9.0", "    12345", 0, 12345.0},
      {"implicit decimals in e13.5", "        12345", 5, 0.12345},
      {"blank field", "             ", 5, 0.0},
      {"blanks inside ignored", " 1 2.5 ", 2, 12.5},
      {"written point wins", "  -0.25", 5, -0.25},
      {"E exponent", "  0.15000E+01", 5, 1.5},
      {"D exponent in an e field", " 0.12345678D+01", 8, 1.2345678},
      {"sign-only exponent", "0.15000+121", 5, 1.5e120},
      {"lower case exponent", "1.0e-3", 0, 0.001},
      {"implicit decimals with exponent", "15E2", 1, 150.0},
      {"below the smallest real", "0.1E-999", 5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_DOUBLE_EQ(parseRealField(c.field, c.decimals), c.value);
  }
  EXPECT_EQ(parseIntegerField("  1 2"), 12);
  EXPECT_EQ(parseIntegerField("    "), 0);
  EXPECT_EQ(parseIntegerField(" -42"), -42);
  for (const char* bad : {"abc", "1.5", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseIntegerField(bad), FormatError);
  }
  // Beyond the largest real, also when a negative exponent leaves the digits far above it.
  const std::string beyond = "1" + std::string(400, '0') + "E-50";
  for (const std::string& bad :
       std::vector<std::string>{" M.O.SYMMETRY_", "1.2.3", "E5", "1.0E+x", "0.1E+999", beyond,
                                // An exponent of many digits, past what an int holds.
                                "0.5E+7142857143"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseRealField(bad, 8), FormatError);
  }
}

// Fields as the writers of cube files and engine outputs write them are read in place,
// without the general reading's copies: every one must give the double strtod gives for the
// same text, to the last bit, and anything else must still be read or refused the general way.
TEST(FortranFormatTest, WrittenFieldsReadAsTheExactDouble) {
  std::uint64_t state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (const char* layout : {"%13.5E", "%13.6f", "%15.8E", "%22.15E", "%12.4e", "%24.17g"}) {
    SCOPED_TRACE(layout);
    for (int n = 0; n < 20000; ++n) {
      // Any bits at all: magnitudes from subnormal to huge, both signs, exact zeros.
      double v = 0.0;
      const std::uint64_t bits = next();
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) continue;
      if (n % 4 == 0) v = std::ldexp(static_cast<double>(bits % 2000001) - 1e6, -20);
      char text[512];
      std::snprintf(text, sizeof text, layout, v);
      // A whole number %g writes without its point gets the layout's implied decimals.
      if (!std::strchr(text, '.')) continue;
      const double read = parseRealField(text, 5);
      const double expected = std::strtod(text, nullptr);
      // strtod gives 0 below the smallest subnormal, where the field gives 0 too.
      EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text;
    }
  }
  struct Case {
    const char* field;
    double value;
  } cases[] = {
      {"  +1.50000E+00", 1.5},
      {" -0.00000E+00", -0.0},
      {"1.5E", 1.5},
      {"  1.5e-400", 0.0},
      {"    .5", 0.5},
      {"5.", 5.0},
      {"1234567890123456789.5", 1234567890123456789.5},
      {"1.0E+022", 1e22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const double read = parseRealField(c.field, 5);
    EXPECT_EQ(std::memcmp(&read, &c.value, sizeof read), 0) << read;
  }
  for (const char* bad : {"nan", " inf", "+-1.5", "-.", "1.5E+1x", "0x1.8p1", "1.0E1234567"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseRealField(bad, 5), FormatError);
  }
}

TEST(FortranFormatTest, SplitsFreeFormatItems) {
  const std::string line = " 3, 'two words' 1.5D0 ,, 2*7 \"it''s\" /tmp/x.cube";
  std::size_t pos = 0;
  FreeToken t;
  std::vector<std::string> seen;
  while (nextFreeToken(line, pos, t)) {
    std::string item = t.null ? std::string("<null>") : t.text;
    if (t.repeat > 1) item.append("*").append(std::to_string(t.repeat));
    seen.push_back(item);
  }
  const std::vector<std::string> expected = {"3",   "two words", "1.5D0",      "<null>",
                                             "7*2", "it''s",     "/tmp/x.cube"};
  EXPECT_EQ(seen, expected);

  FreeToken number;
  number.text = "1.5D0";
  EXPECT_DOUBLE_EQ(convertFreeToken(number, FreeKind::Real).real(), 1.5);
  number.text = "-12";
  EXPECT_EQ(convertFreeToken(number, FreeKind::Integer).integer(), -12);
  number.text = "1.0";
  EXPECT_THROW(convertFreeToken(number, FreeKind::Integer), FormatError);
  number.text = "x";
  EXPECT_THROW(convertFreeToken(number, FreeKind::Real), FormatError);

  EXPECT_EQ(freeLine({"MAXPTS = ", 201, " > 200"}), " MAXPTS =  201  > 200");
  EXPECT_EQ(freeLine({"F-max,F-min", 1.5f, -0.1f, 2.0}), " F-max,F-min 1.5 -0.1 2.0");
}

TEST(FortranFormatTest, RejectsMalformedLayouts) {
  for (const char* bad : {"i5", "(i5", "(q5)", "(f10)", "('open)", "(3h,)", "(i5))"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Layout{bad}, FormatError);
  }
  EXPECT_THROW(Layout("(i5)").write({"text"}), FormatError);
  EXPECT_THROW(Layout("(f5.1)").write({"text"}), FormatError);
  EXPECT_THROW(Layout("('only text')").write({1}), FormatError);
  EXPECT_THROW(Layout("(i3,(' x'))").write({1, 2}), FormatError);
  EXPECT_EQ(Layout("(i3,(' x'))").write({1}), (std::vector<std::string>{"  1 x"}));
}

// Fixed fields carry the correctly rounded digits (half to even) of the value written, for
// the single-precision values the polygoniser writes by the million and for doubles alike,
// in wide fields and in narrow ones that lose the leading zero or take asterisks.
TEST(FortranFormatTest, FixedFieldsRoundAsTheLibraryDoes) {
  auto expected = [](double x, int width, int digits) {
    char buf[400];
    const auto written =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, digits);
    std::string s(buf, written.ptr);
    if (s.find_first_of("123456789") != std::string::npos && std::signbit(x)) s.insert(0, "-");
    const std::size_t lead = s[0] == '-' ? 1 : 0;
    if (static_cast<int>(s.size()) > width && s.compare(lead, 2, "0.") == 0) s.erase(lead, 1);
    if (static_cast<int>(s.size()) > width)
      return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
  };
  std::uint32_t state = 12345;
  std::vector<double> values = {0.03125,     -0.09375,  0.15625, 2.5e-5,     7.5e-5,
                                -0.0,        0.0,       1e-7,    9.99995e-8, 123456.78125,
                                999999999.0, 1.0000005, 0.1};
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    // Single-precision values from about 1e-9 to 1e9, half of them negative.
    const std::uint32_t bits = (state & 0x807fffffu) | ((97u + (state >> 8) % 60u) << 23);
    values.push_back(static_cast<double>(std::bit_cast<float>(bits)));
    values.push_back(std::bit_cast<float>(bits) * 1.000000001);  // no longer exact in float
  }
  // Exact ties at every number of decimals: halves of the last digit.
  for (int k = -300; k <= 300; ++k) values.push_back(k / 128.0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = values[i];
    for (int digits = 1; digits <= 7; ++digits) {
      for (int width : {30, 10, 6}) {
        // Narrow fields, and the field written in place, on a sample of the values, which
        // still meets both of the narrow fields' rules.
        const bool sampled = i % 8 == 0;
        if (width < 30 && !sampled) continue;
        std::string line;
        appendFixed(line, x, width, digits);
        std::array<char, 30> field{};
        const std::string inPlace =
            sampled ? std::string(field.data(), putFixed(field.data(), x, width, digits)) : line;
        if (line != expected(x, width, digits) || inPlace != line) {
          ADD_FAILURE() << x << " in f" << width << "." << digits << ": \"" << line << "\", \""
                        << inPlace << "\"";
          return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace grid
