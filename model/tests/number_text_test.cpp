#include "model/number_text.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace model {
namespace {

TEST(NumberTextTest, GeneralFloatText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1.5e15, "1.5E15"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {0.000001, "1E-6"},
      {-1.25e-7, "-1.25E-7"},
      {1e100, "1E100"},
      {9.9999999999999999e-6, "0.00001"},
      {0.9999999999999999, "1"},
      {100.0, "100"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStrDot(c.value), c.text);
  }
}

TEST(NumberTextTest, FormatSpecifiers) {
  const struct {
    const char* label;
    std::string got;
    const char* want;
  } cases[] = {
      {"%f has two decimals", FormatDot("%f", {1.0 / 3.0}), "0.33"},
      {"%f halves away from zero", FormatDot("%f", {0.125}), "0.13"},
      {"%f on a binary just below the half", FormatDot("%.2f", {2.675}), "2.67"},
      {"%f negative exact half", FormatDot("%.3f", {-1.0625}), "-1.063"},
      {"%f decimal just below half", FormatDot("%.3f", {-1.0005}), "-1.000"},
      {"%f rounding to zero drops the sign", FormatDot("%.2f", {-0.001}), "0.00"},
      {"%f no decimals", FormatDot("%.0f", {2.5}), "3"},
      {"%e default", FormatDot("%e", {1.5}), "1.50000000000000E+000"},
      {"%e precision", FormatDot("%.4e", {-123456.0}), "-1.235E+005"},
      {"%e small", FormatDot("%.3e", {1.5e-12}), "1.50E-012"},
      {"%e zero", FormatDot("%.3e", {0.0}), "0.00E+000"},
      {"%g", FormatDot("%g", {1e-6}), "1E-6"},
      {"%.3g", FormatDot("%.3g", {12345.0}), "1.23E4"},
      {"%n", FormatDot("%n", {1234567.891}), "1,234,567.89"},
      {"%d width", FormatDot("%5d|%-5d|", {42, -7}), "   42|-7   |"},
      {"%d precision", FormatDot("%.3d", {7}), "007"},
      {"%x", FormatDot("%x", {255}), "FF"},
      {"%s width and precision", FormatDot("[%8.3s]", {"abcdef"}), "[     abc]"},
      {"%10.4f", FormatDot("%10.4f", {3.14159265}), "    3.1416"},
      {"percent", FormatDot("100%%", {}), "100%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.got, c.want);
  }
  EXPECT_THROW(FormatDot("%d", {1.5}), ConvertError);
  EXPECT_THROW(FormatDot("%f", {1}), ConvertError);
  EXPECT_THROW(FormatDot("%d %d", {1}), ConvertError);
  EXPECT_THROW(FormatDot("%q", {1}), ConvertError);
}

TEST(NumberTextTest, FormatFloatMasks) {
  const struct {
    const char* mask;
    double value;
    const char* want;
  } cases[] = {
      {"##0.000000", 3.14159265358979, "3.141593"},
      {"##0.000000", -0.5, "-0.500000"},
      {"###0.000000", 12345.5, "12345.500000"},
      {"#,##0.# KB", 1234567.89, "1,234,567.9 KB"},
      {"#,##0.# KB", 512.0, "512 KB"},
      {"#,##0.# KB", 0.04, "0 KB"},
      {"#,###,##0.##", 1234.5, "1,234.5"},
      {"0.0", 2.25, "2.3"},
      {"0.0", -2.25, "-2.3"},
      {"0.00", 0.005, "0.01"},
      {"0", 2.5, "3"},
      {"00000", 42.0, "00042"},
      {"#", 0.0, ""},
      {"0.00E+00", 12345.0, "1.23E+04"},
      {"0.###E-0", 0.000123456, "1.235E-4"},
      {"\"x=\"0.0", 1.0, "x=1.0"},
      {"0.0;(0.0);zero", -3.0, "(3.0)"},
      {"0.0;(0.0);zero", 0.0, "zero"},
      {"", 0.1, "0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " / " + std::to_string(c.value));
    EXPECT_EQ(FormatFloatDot(c.mask, c.value), c.want);
  }
}

TEST(NumberTextTest, ParsingFollowsTheRunTimeGrammar) {
  setUserDecimalSeparator('.');
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},
      {"  -2.25  ", true, -2.25},
      {"+3", true, 3.0},
      {".5", true, 0.5},
      {"5.", true, 5.0},
      {"1e3", true, 1000.0},
      {"1.5D-2", true, 0.015},
      {"2d2", true, 200.0},
      {"1e-400", true, 0.0},
      {"", false, 0},
      {".", false, 0},
      {"1,5", false, 0},
      {"1e", false, 0},
      {"1e400", false, 0},
      {"0x10", false, 0},
      {"1.2.3", false, 0},
      {"nan", false, 0},
      {"12abc", false, 0},
      // Texts read as they stand and texts rewritten before reading ('+', 'D') meet the same
      // grammar at the edges.
      {"\t7\r", true, 7.0},
      {"1E+3", true, 1000.0},
      {"-.5", true, -0.5},
      {"-1e-3 ", true, -0.001},
      {"+1e+3", true, 1000.0},
      {"-", false, 0},
      {"+", false, 0},
      {"+-1", false, 0},
      {"--1", false, 0},
      {"-+1", false, 0},
      {"1e+", false, 0},
      {"1 2", false, 0},
      {"1e3.5", false, 0},
      {"-inf", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(StrToFloatDot(c.text), c.value);
      EXPECT_TRUE(IsRealNumber(c.text));
    } else {
      EXPECT_THROW(StrToFloatDot(c.text), ConvertError);
      EXPECT_FALSE(IsRealNumber(c.text));
      EXPECT_EQ(StrToFloatDotDef(c.text, -9.0), -9.0);
    }
  }
  // Below the range reads as a zero of the text's sign, read in place or rewritten.
  EXPECT_TRUE(std::signbit(StrToFloatDot("-1e-400")));
  EXPECT_TRUE(std::signbit(StrToFloatDot("-1D-400")));
  EXPECT_FALSE(std::signbit(StrToFloatDot("+1e-400")));
  EXPECT_THROW(StrToFloatDotPlain("1d2"), ConvertError);
  EXPECT_DOUBLE_EQ(StrToFloatDotPlain("1e2"), 100.0);
  try {
    StrToFloatDot("abc");
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
}

TEST(NumberTextTest, IntegerAndNumberTests) {
  const struct {
    const char* text;
    bool integer;
    bool decimal;
  } cases[] = {
      {"12", true, true},    {" -7 ", true, true},        {"+0", true, true},
      {"12.5", false, true}, {"-0.25", false, true},      {"1e3", false, false},
      {"x1F", false, false}, {"$1F", false, false},       {"0x1F", false, false},
      {"", false, false},    {"2147483648", false, true}, {"--1", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsInteger(c.text), c.integer);
    EXPECT_EQ(IsDecimalNumber(c.text), c.decimal);
  }
  EXPECT_EQ(StrToInt("-2147483648"), -2147483648LL);
  EXPECT_THROW(StrToInt("12.0"), ConvertError);
  EXPECT_EQ(StrToIntDef("zz", 5), 5);
}

// Each test names the texts of one reading exactly, so a caller that tests with one and reads
// with it never meets a text that passes the test and then fails to read ("0.5d0" is a real of
// StrToFloatDot and of Fortran files, not of StrToFloat).
TEST(NumberTextTest, EachNumberTestAgreesWithItsReading) {
  const char* const texts[] = {"0.5d0", "1D3",  "1.5",    " -2 ",  "+3",         ".5",  "5.",
                               "1e3",   "1E+3", "1e-400", "1e400", "nan",        "inf", "1,5",
                               "12abc", "",     "-",      "0x10",  "2147483648", "1d",  "d1"};
  for (const std::string text : texts) {
    SCOPED_TRACE(text);
    double value = 0;
    bool read = true;
    try {
      (void)StrToFloatDot(text);
    } catch (const ConvertError&) {
      read = false;
    }
    EXPECT_EQ(IsRealNumber(text), read);
    int whole = 0;
    EXPECT_EQ(IsInteger(text), TryStrToInt(text, whole));
    if (IsDecimalNumber(text)) {
      EXPECT_TRUE(TryStrToFloat(text, value));
      EXPECT_NO_THROW((void)StrToFloatDotPlain(text));
    }
  }
  double value = 0;
  EXPECT_FALSE(TryStrToFloat("0.5d0", value));
  ASSERT_TRUE(TryFortranReal("0.5d0", value));
  EXPECT_EQ(value, 0.5);
}

TEST(NumberTextTest, RoundHalvesToEvenAndTruncCutsTowardZero) {
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Round(2.51), 3);
  EXPECT_EQ(Trunc(-2.9), -2);
  EXPECT_EQ(Trunc(std::nan("")), 0);
  EXPECT_EQ(Round(1e300), std::numeric_limits<std::int64_t>::max());
}

// Under a user locale with a decimal comma, everything written still uses "." and reading
// accepts both forms; the C and C++ global locales are switched too, to show that no
// routine leans on them.
class CommaLocaleTest : public ::testing::Test {
 protected:
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };

  void SetUp() override {
    m_previousCpp = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
      if (std::setlocale(LC_ALL, name)) break;
    setUserDecimalSeparator(',');
  }
  void TearDown() override {
    std::locale::global(m_previousCpp);
    std::setlocale(LC_ALL, "C");
    setUserDecimalSeparator('.');
  }

  std::locale m_previousCpp;
};

TEST_F(CommaLocaleTest, NumbersRoundTripWithADot) {
  std::ostringstream probe;
  probe << 1.5;
  EXPECT_EQ(probe.str(), "1,5");  // the global locale is really a comma locale
  EXPECT_TRUE(IsDecimalComma());

  const double values[] = {0.0, 1.5, -2.25e-7, 1.0 / 3.0, 6.02214076e23, 1234.5678};
  for (double v : values) {
    SCOPED_TRACE(v);
    const std::string text = FloatToStrDot(v);
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_EQ(FloatToStrDot(StrToFloatDot(text)), text);
    const std::string fixed = FormatDot("%.6f", {v});
    EXPECT_EQ(fixed.find(','), std::string::npos);
    EXPECT_EQ(FormatFloatDot("0.000000", v), fixed);
  }
  EXPECT_DOUBLE_EQ(StrToFloatDot("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDot("1.5"), 1.5);
  EXPECT_EQ(ToDotDecimal("1,5 2,5"), "1.5 2.5");
  EXPECT_EQ(ToLocaleDecimal("-0.25"), "-0,25");
  EXPECT_EQ(ToLocaleDecimal("1.5 x"), "1.5 x");
  EXPECT_EQ(FormatDot("%n", {1234.5}), "1,234.50");
}

TEST(NumberTextTest, DotLocaleLeavesTextsAlone) {
  setUserDecimalSeparator('.');
  EXPECT_FALSE(IsDecimalComma());
  EXPECT_EQ(ToDotDecimal("1,5"), "1,5");
  EXPECT_EQ(ToLocaleDecimal("1.5"), "1.5");
}

TEST(NumberTextTest, PrintfFormsFollowC) {
  struct Case {
    const char* label;
    std::string text;
    const char* expected;
  } cases[] = {
      {"fixed pads to width", printfFixed(-1.23456, 4, 10), "   -1.2346"},
      {"fixed rounds the binary value", printfFixed(0.125, 2), "0.12"},
      {"fixed wider than width", printfFixed(123456.0, 4, 10), "123456.0000"},
      {"fixed negative zero", printfFixed(-0.00001, 4, 10), "   -0.0000"},
      {"general six digits", printfGeneral(1.0 / 3.0, 6), "0.333333"},
      {"general drops zeros", printfGeneral(2.5, 6), "2.5"},
      {"general exponent", printfGeneral(1.5e-7, 6), "1.5e-07"},
      {"general seventeen digits", printfGeneral(0.1, 17), "0.10000000000000001"},
      {"general infinity", printfGeneral(-std::numeric_limits<double>::infinity(), 6), "-inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.text, c.expected);
  }
}

// The buffer forms read what std::from_chars reads and say how far the number's pattern went,
// also for a value out of range, so a caller can step past it or tell overflow from underflow.
TEST(NumberTextTest, BufferFormsFollowFromChars) {
  const struct {
    const char* text;
    std::size_t length;
    std::errc error;
    bool whole;
  } ints[] = {
      {"42", 2, std::errc(), true},
      {"-7 kB", 2, std::errc(), false},
      {"+5", 0, std::errc::invalid_argument, false},
      {" 5", 0, std::errc::invalid_argument, false},
      {"", 0, std::errc::invalid_argument, false},
      {"99999999999", 11, std::errc::result_out_of_range, false},
  };
  for (const auto& c : ints) {
    SCOPED_TRACE(c.text);
    int value = -1;
    const NumberScan n = scanNumber(std::string_view(c.text), value);
    EXPECT_EQ(n.length, c.length);
    EXPECT_EQ(n.error, c.error);
    EXPECT_EQ(static_cast<bool>(n), c.error == std::errc());
    if (!n) {
      EXPECT_EQ(value, -1) << "a refused number leaves the value";
    }
    EXPECT_EQ(wholeNumber<int>(c.text).has_value(), c.whole);
  }
  double d = 0;
  EXPECT_EQ(scanNumber(std::string_view("1.5e3x"), d).length, 5u);
  EXPECT_EQ(d, 1500.0);
  // Fortran's D is no exponent here: the number stops before it.
  EXPECT_EQ(scanNumber(std::string_view("1.5D3"), d).length, 3u);
  EXPECT_EQ(scanNumber(std::string_view("1e-400"), d).error, std::errc::result_out_of_range);
  EXPECT_TRUE(std::isinf(*wholeNumber<double>("inf")));
  EXPECT_EQ(wholeNumber<unsigned long long>("18446744073709551615"), 18446744073709551615ull);
  EXPECT_FALSE(wholeNumber<unsigned>("-1"));
}

// Fortran's reals: a D exponent as well as an E, and the dot alone as the point, whatever the
// desktop writes.
TEST(NumberTextTest, FortranRealsTakeTheDExponentAndTheDotOnly) {
  setUserDecimalSeparator(',');
  const struct {
    const char* text;
    bool read;
    double value;
  } cases[] = {
      {"1.5D-03", true, 0.0015}, {" 2.0d+01 ", true, 20.0}, {"3E2", true, 300.0},
      {"-.5", true, -0.5},       {"1,5", false, 0.0},       {"1.5D", false, 0.0},
      {"D3", false, 0.0},        {"1.0D+0D", false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 42.0;
    EXPECT_EQ(TryFortranReal(c.text, value), c.read);
    EXPECT_DOUBLE_EQ(value, c.read ? c.value : 42.0);
  }
  setUserDecimalSeparator('.');
}

// Out of range is below the smallest double or beyond the largest, however the digits and the
// exponent share the power of ten.
TEST(NumberTextTest, OutOfRangeIsToldBelowFromBeyond) {
  const std::string zeros(400, '0');
  const struct {
    std::string text;
    bool below;
  } cases[] = {
      {"1e-400", true},           {"-2.5E-330", true},
      {"1e400", false},           {"0." + zeros + "1", true},
      {"1" + zeros, false},       {"123.4e-330", true},
      {zeros + "5e-400", true},   {"0.0001e-320", true},
      {"0.0001e+330", false},     {"9" + zeros + "e+100", false},
      {"0.5e-99999999999", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 0;
    ASSERT_EQ(scanNumber(std::string_view(c.text), value).error, std::errc::result_out_of_range);
    EXPECT_EQ(belowRange(c.text), c.below);
  }
  // The run time's reading takes the ones below as zero and refuses the others.
  EXPECT_EQ(StrToFloatDot("0." + zeros + "1"), 0.0);
  EXPECT_THROW((void)StrToFloatDot("1" + zeros), ConvertError);
}

// The exact division gives the bits std::from_chars gives, for plain decimals of any width
// (leading zeros, a bare point, a minus zero) and with digits that need rounding; anything
// beyond its reach (an exponent, a "+", more than 15 digits) is left to the caller.
TEST(NumberTextTest, FastDecimalReadsTheBitsFromCharsReads) {
  std::vector<std::string> texts = {"-0.000",   ".5",
                                    "-.5",      "5.",
                                    "0012.500", "7",
                                    "00000000", "9007.199",
                                    "0.000001", "123456789012345",
                                    "-0.10000", "1.23456789012345"};
  unsigned seed = 2718;
  for (int k = 0; k < 400; ++k) {
    seed = seed * 1103515245u + 12345u;
    const int decimals = static_cast<int>(seed >> 8) % 9;
    const double value = (static_cast<double>(seed >> 12) / (1u << 20) - 0.5) * 2000.0;
    texts.push_back(printfFixed(value, decimals));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    double fast = 0.0, expected = 0.0;
    ASSERT_TRUE(fastDecimal(text, fast));
    std::from_chars(text.data(), text.data() + text.size(), expected);
    EXPECT_EQ(std::memcmp(&fast, &expected, sizeof fast), 0) << fast;
  }
  for (const char* other : {"", "-", ".", "+1.5", "1e5", "1.5 ", "1234567890123456", "1.2.3"}) {
    double value = 42.0;
    EXPECT_FALSE(fastDecimal(other, value)) << other;
    EXPECT_EQ(value, 42.0) << other;
  }
}

}  // namespace
}  // namespace model
