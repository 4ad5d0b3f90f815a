// slvfe's output read and the free energies rounded for display.
#include "mdtools/ermod_energy.h"

#include <gtest/gtest.h>

#include "mdtools/tests/test_data.h"
#include "model/file_error.h"
#include "model/parse_error.h"

namespace mdtools {
namespace {

using testing::data;

// Ten data lines after the heading (the first is slvfe's column line), the tenth given.
std::string block(const std::string& heading, const std::string& tenth, int blankAfter = 0) {
  std::string text = heading + "\n              total\n";
  for (int i = 1; i <= 8; ++i) {
    // The fillers all hold -1.00 and 0.5, so a reader that stops one row early returns -1.00 and
    // not the value a case expects.
    text += "   " + std::to_string(i) + "    -1.00     0.5\n";
    if (i == blankAfter) text += "\n";
  }
  return text + tenth + "\n\n";
}

// Neither heading contains the other, since "free" stands between "solvation" and "energy"; the
// leading blank belongs to the text.
const char* const kFree = " cumulative average & 95% error for solvation free energy";
const char* const kEnergy = " cumulative average & 95% error for solvation energy";

TEST(SlvfeReaderTest, ReadsTheTenthDataLineOfEachBlock) {
  const SlvfeResult r = readSlvfeFile(data("ermod/stdout.slvfe"));
  EXPECT_TRUE(r.hasSolvEnergy);
  EXPECT_TRUE(r.hasSolvFreeEnergy);
  EXPECT_DOUBLE_EQ(r.energy.SolvEnergy, -8.2411);
  EXPECT_DOUBLE_EQ(r.energy.ErrSolvEnergy, 0.3547);
  // The precision is one unit in the last decimal place: four decimals in -8.2411 give 0.0001.
  EXPECT_DOUBLE_EQ(r.energy.PrecSolvEnergy, 0.0001);
  EXPECT_DOUBLE_EQ(r.energy.SolvFreeEnergy, -4.55);
  EXPECT_DOUBLE_EQ(r.energy.ErrSolvFreeEnergy, 0.123);
  EXPECT_DOUBLE_EQ(r.energy.PrecSolvFreeEnergy, 0.001);
}

TEST(SlvfeReaderTest, BlocksCountedFromTheirHeading) {
  struct Case {
    const char* label;
    std::string text;
    bool energy, freeEnergy;
    double value;  // the free energy when found
  };
  // Each text holds at most one block, so a case also shows that the other quantity's flag stays
  // false. The "no index" row gives the same -3.25 as the row that starts with 9.
  const Case cases[] = {
      {"free energy only", block(kFree, "   9   -3.25   0.05"), false, true, -3.25},
      {"no index", block(kFree, "   -3.25   0.05"), false, true, -3.25},
      {"energy only", block(kEnergy, "   9   -7.5   0.2"), true, false, 0},
      // A blank line after the eighth data line restarts the count: no tenth line.
      {"blank inside", block(kFree, "   9   -3.25   0.05", 7), false, false, 0},
      {"heading with more after energy", block(std::string(kEnergy) + " (kcal)", "  9  1 1"), false,
       false, 0},
      {"empty", "", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const SlvfeResult r = readSlvfeText(c.text, "stdout.slvfe");
    EXPECT_EQ(r.hasSolvEnergy, c.energy);
    EXPECT_EQ(r.hasSolvFreeEnergy, c.freeEnergy);
    EXPECT_DOUBLE_EQ(r.energy.SolvFreeEnergy, c.value);
  }
}

TEST(SlvfeReaderTest, RefusesANumberThatIsNoneNamingTheLine) {
  try {
    (void)readSlvfeText(block(kFree, "   9   -3.2x   0.05"), "w/stdout.slvfe");
    FAIL() << "accepted";
  } catch (const model::ParseError& e) {
    EXPECT_STREQ(e.what(), "w/stdout.slvfe:11: expected a number, found '-3.2x'");
  }
  // Here 9 counts as the row's index and -3.25 as the value, which leaves nothing for the error;
  // the report then quotes an empty text.
  try {
    (void)readSlvfeText(block(kEnergy, "   9   -3.25"), "w/stdout.slvfe");
    FAIL() << "accepted";
  } catch (const model::ParseError& e) {
    EXPECT_STREQ(e.what(), "w/stdout.slvfe:11: expected an error, found ''");
  }
  // A file that can't be opened raises a different type from a malformed one, so callers can tell
  // them apart.
  EXPECT_THROW(readSlvfeFile(data("ermod/none.slvfe")), model::FileError);
}

TEST(FreeEnergyDisplayTest, RoundsToTheValuesOwnDigits) {
  struct Case {
    const char* label;
    double value, error, factor;
    const char* shown;
    const char* shownError;
  };
  // The value keeps its count of significant digits through the conversion, and the error is cut
  // to the decimals the value then shows. So -4.55 kcal/mol is about -19.0 kJ/mol, shown as -19,
  // and its error of about 0.51 becomes 1. A zero value has no digits to go by, yet its error
  // stays 0.2.
  const Case cases[] = {
      {"ER kcal/mol", -4.55, 0.123, 1.0, "-4.55", "0.12"},
      {"ER kJ/mol", -4.55, 0.123, kKjPerKcal, "-19", "1"},
      {"BAR kJ/mol", -15.3, 0.31, 1.0, "-15.3", "0.3"},
      {"BAR kcal/mol", -15.3, 0.31, 0.239, "-3.66", "0.07"},
      {"below one, kcal/mol", -0.523, 0.031, 1.0, "-0.523", "0.031"},
      {"below one, kJ/mol", -0.523, 0.031, kKjPerKcal, "-2.19", "0.13"},
      {"zero", 0.0, 0.2, 1.0, "0", "0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ShownValue v = shownFreeEnergy(c.value, c.error, c.factor);
    EXPECT_EQ(v.value, c.shown);
    EXPECT_EQ(v.error, c.shownError);
  }
}

}  // namespace
}  // namespace mdtools
