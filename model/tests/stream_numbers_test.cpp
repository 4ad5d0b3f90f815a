#include "model/stream_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace model {
namespace {

TEST(StreamNumbersTest, ReadsTheLeadingNumberAsStreamExtraction) {
  const std::optional<double> none;
  const std::optional<int> noInt;
  const struct {
    const char* label;
    const char* text;
    std::optional<double> real;
    std::optional<int> integer;
  } cases[] = {
      {"stops at the first non-number", "12.5abc", 12.5, 12},
      {"skips every kind of white space", " \t\n\v\f\r7 8", 7.0, 7},
      {"takes a plus sign", "+3", 3.0, 3},
      {"point first", "-.5", -0.5, noInt},
      {"exponent", "1e-3", 0.001, 1},
      {"exponent without digits", "1e", 1.0, 1},
      {"integer stops at the point", "1.9", 1.9, 1},
      {"hexadecimal is not read", "0x1A", 0.0, 0},
      {"two signs", "+-5", none, noInt},
      {"sign alone", "-", none, noInt},
      {"point alone", ".", none, noInt},
      {"the word inf", "inf", none, noInt},
      {"the word nan", "-nan", none, noInt},
      {"empty", "", none, noInt},
      {"blanks only", "   ", none, noInt},
      {"out of range", "1e999", none, 1},
      {"integer out of range", "99999999999", 99999999999.0, noInt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(leadingDouble(c.text), c.real);
    EXPECT_EQ(leadingInt(c.text), c.integer);
  }
}

TEST(StreamNumbersTest, FormatsAsPrintfConversions) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* label;
    double value;
    char conversion;
    int precision;
    const char* text;
  } cases[] = {
      {"fixed", 1.5, 'f', 15, "1.500000000000000"},
      {"fixed rounds the binary value", 0.125, 'f', 2, "0.12"},
      {"no decimals", 2.5, 'f', 0, "2"},
      {"negative zero keeps its sign", -0.0, 'f', 1, "-0.0"},
      {"default precision", 20.0, 'f', -1, "20.000000"},
      {"wider than the first buffer", 1e300, 'f', 2, nullptr},
      {"scientific", 12345.678, 'e', -1, "1.234568e+04"},
      {"scientific upper case", 1.5, 'E', 2, "1.50E+00"},
      {"general", 0.0001, 'g', -1, "0.0001"},
      {"general upper case", 1e-5, 'G', 3, "1E-05"},
      {"infinity upper case", -inf, 'F', -1, "-INF"},
      {"infinity", inf, 'e', 3, "inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = printfReal(c.value, c.conversion, c.precision);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    } else {
      EXPECT_EQ(text.size(), 301u + 3u);
      EXPECT_EQ(text.substr(0, 2), "10");
      EXPECT_EQ(text.substr(text.size() - 3), ".00");
    }
  }
}

// C's own "%.Nf", against which the fixed conversion is checked.
std::string cFixed(double value, int decimals) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

TEST(StreamNumbersTest, FixedMatchesCOnEveryKindOfValue) {
  // Values written with up to six decimals, as the molecule files write coordinates and
  // charges, and beyond: decimal ties that the binary value leans off (2.675), exact binary ties
  // (0.125, 2.5), carries through every digit (9.99995), negative values that round to zero, the
  // sizes around 1e8 where the digits stop telling, and plain random spreads.
  std::vector<double> values = {
      0.0,       -0.0,       0.125,     2.5,       -2.5,         0.5,       1.5,
      2.675,     1.005,      1.0005,    9.99995,   99.999995,    -9.99995,  -0.00001,
      -0.000049, 1e-7,       5e-7,      4.9999e-5, 99999999.995, 1e8 - 0.5, 1e8,
      1e8 + 0.5, 123456.789, 0.1 + 0.2, 1.0 / 3.0, -1.0 / 7.0};
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int k = 0; k < 20000; ++k) values.push_back(unit(random) * std::pow(10.0, k % 11 - 3));
  // The edges of the sizes worked out in integers, and past them.
  for (const double edge : {2147483648.0, 0x1p-60})
    for (const double near : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 1e300)})
      for (const double sign : {1.0, -1.0}) values.push_back(sign * near);
  for (int k = 0; k < 2000; ++k) values.push_back(unit(random) * 2147483648.0);
  for (int k = 0; k < 200; ++k) values.push_back(unit(random) * 1e-9);
  // Decimal ties as a file holds them: n + 0.5 units of the last decimal kept.
  for (int k = 0; k < 2000; ++k)
    for (int decimals = 0; decimals <= 6; ++decimals)
      values.push_back((std::floor(unit(random) * 1e5) + 0.5) / std::pow(10.0, decimals));
  for (const double value : values)
    for (int decimals = 0; decimals <= 8; ++decimals) {
      SCOPED_TRACE(cFixed(value, 17) + " to " + std::to_string(decimals) + " decimals");
      EXPECT_EQ(printfReal(value, 'f', decimals), cFixed(value, decimals));
    }
}

struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(StreamNumbersTest, IgnoresTheGlobalLocale) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  std::ostringstream probe;
  probe << 1.5;
  EXPECT_EQ(probe.str(), "1,5");  // the global locale really writes a comma
  EXPECT_EQ(printfReal(1.5, 'f', 1), "1.5");
  EXPECT_EQ(leadingDouble("1,5"), 1.0);
  std::locale::global(previous);
}

}  // namespace
}  // namespace model
