/*
 * Pins the element lookups to fixed expected values, so a changed table entry or fallback shows up
 * as a failed case. Valid atomic numbers run from 0, whose symbol is Lp, to 118. The tests also
 * step just outside that range and expect a fallback instead of an error: -1, an empty container,
 * false or NaN, depending on the lookup. The tests share no state. Three of them begin with a
 * table of labelled cases run through one loop and then add single checks that do not fit the
 * table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "conformer/model/element_data.h"

using namespace conformer::model;

// Matching is exact in case and length: "cl", "CL", "Na+" and "C " all miss and give -1, and so
// does the old systematic symbol "Uuo", although element 118 is known as "Og".
TEST(ElementDataTest, SymbolLookup) {
  struct Case {
    const char* symbol;
    int number;
  } cases[] = {{"C", 6},    {"Cl", 17},  {"Og", 118}, {"Lp", 0},   {"", -1},    {"XX", -1},
               {"cl", -1},  {"CL", -1},  {"Na+", -1}, {"C ", -1},  {"Cn", 112}, {"Nh", 113},
               {"Fl", 114}, {"Mc", 115}, {"Lv", 116}, {"Ts", 117}, {"Uuo", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(getAtomicNumber(std::string(c.symbol)), c.number);
    EXPECT_EQ(getAtomicNumber(c.symbol), c.number);
  }
  EXPECT_EQ(getElementSymbol(0), "Lp");
  EXPECT_EQ(getElementSymbol(118), "Og");
  EXPECT_EQ(getElementSymbol(119), "");
  EXPECT_EQ(getElementSymbol(-1), "");
  // The round trip also proves the symbols distinct: if two numbers shared one, the lookup could
  // return only one of them and the other would fail.
  for (int z = 0; z <= 118; ++z) EXPECT_EQ(getAtomicNumber(getElementSymbol(z)), z);
  // The grammars match by longest prefix in running text.
  std::size_t length = 0;
  // Both "C" and "Cl" are prefixes here. The longer must win, giving 17 with length 2 and not 6
  // with length 1.
  EXPECT_EQ(elementSymbolTable().findLongestPrefix("Clc1ccccc1", &length), 17);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(elementSymbolTable().findLongestPrefix("xyz", &length), -1);
  EXPECT_EQ(elementSymbolTable().size(), 119u);
}

TEST(ElementDataTest, MassesAndIsotopes) {
  struct Case {
    const char* label;
    double value, expected;
  } cases[] = {
      {"weight H", getAtomicWeight(1), 1.007947},
      {"weight Tc", getAtomicWeight(43), 98},
      {"weight Lp", getAtomicWeight(0), 0},
      {"weight 119", getAtomicWeight(119), -1},
      {"D", getIsotopeMass(1, 2), 2.014101778},
      {"C-12", getIsotopeMass(6, 12), 12},
      {"C-15", getIsotopeMass(6, 15), -1},
      {"Am-241", getIsotopeMass(95, 241), -1},
      {"Cl-37", getIsotopeMass(17, 37), 36.9659026},
      {"U-238", getIsotopeMass(92, 238), 238.0507826},
      {"element -1", getIsotopeMass(-1, 1), -1},
  };
  // The lookups already ran while the table was being built, so the loop only compares stored
  // results and the label names the failing comparison.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_DOUBLE_EQ(c.value, c.expected);
  }
  EXPECT_EQ(getIsotopeMassNumbers(16), (std::vector<int>{32, 33, 34, 36}));
  EXPECT_TRUE(getIsotopeMassNumbers(95).empty());
  int total = 0;
  for (int z = 0; z <= 118; ++z) {
    const auto numbers = getIsotopeMassNumbers(z);
    total += static_cast<int>(numbers.size());
    // A listed mass number that the mass lookup did not know would come back as -1 and fail here.
    for (int a : numbers) EXPECT_GT(getIsotopeMass(z, a), 0.0) << z << "-" << a;
  }
  // Adding or dropping an isotope anywhere in the table changes this total, so it must be updated
  // together with the data.
  EXPECT_EQ(total, 312);
}

TEST(ElementDataTest, ElementProperties) {
  struct Case {
    const char* label;
    int value, expected;
  } cases[] = {
      {"valence He", getValenceElectrons(2), 2},
      {"valence Ar", getValenceElectrons(18), 8},
      {"valence Fe", getValenceElectrons(26), 2},
      {"valence La", getValenceElectrons(57), 2},
      {"valence Lp", getValenceElectrons(0), 0},
      {"valence 119", getValenceElectrons(119), -1},
      {"valence Cl", getValenceElectrons(17), 7},
      {"period Lp", getPeriod(0), 1},
      {"period H", getPeriod(1), 1},
      {"period Rn", getPeriod(86), 6},
      {"period Fr", getPeriod(87), 7},
      {"period 119", getPeriod(119), -1},
      {"group Sc", getGroup(21), 3},
      {"group U", getGroup(92), 3},
      {"group Lp", getGroup(0), 0},
      {"group 119", getGroup(119), -1},
      {"vdW C", getVdWRadius(6), 170},
      {"vdW H", getVdWRadius(1), 120},
      {"vdW Fe", getVdWRadius(26), 170},
      {"covalent C", getCovalentRadius(6), 68},
      {"covalent Na", getCovalentRadius(11), 97},
      {"covalent Cm", getCovalentRadius(96), 146},
      {"covalent 200", getCovalentRadius(200), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value, c.expected);
  }
  EXPECT_EQ(getNormalValences(16), (std::vector<int>{2, 4, 6}));
  EXPECT_TRUE(getNormalValences(1).empty());
  EXPECT_TRUE(getNormalValences(-3).empty());
  // Comparing addresses shows that the function returns a reference, and that an out-of-range
  // number shares the list of element 0.
  EXPECT_EQ(&getNormalValences(-3), &getNormalValences(0));
  EXPECT_EQ(getMetalTable().size(), 119u);
  EXPECT_EQ(getMetalTable()[0], 1);
  EXPECT_EQ(getMetalTable()[6], 0);
  EXPECT_EQ(getMetalTable()[32], 1);
  // One entry shorter than the metal table: index 118 is valid there but past the end here.
  EXPECT_EQ(getMetalloidTable().size(), 118u);
  // Number 32 is flagged in both tables, so metal and metalloid do not exclude each other.
  EXPECT_EQ(getMetalloidTable()[32], 1);
  EXPECT_TRUE(isTransitionMetal(26));
  EXPECT_TRUE(isTransitionMetal(60));
  EXPECT_FALSE(isTransitionMetal(6));
  EXPECT_FALSE(isTransitionMetal(300));
  const auto& group3 = getGroupData(3);
  // Numbers 21 and 39 plus two runs of fifteen, the lanthanides and the actinides, which agrees
  // with getGroup(92) being 3 above.
  EXPECT_EQ(group3.size(), 2u + 15u + 15u);
  EXPECT_TRUE(group3.count(21) && group3.count(39) && group3.count(57) && group3.count(103));
  EXPECT_TRUE(getGroupData(0).empty());
  EXPECT_TRUE(getGroupData(19).empty());
  EXPECT_EQ(getGroupData(18), (std::set<int>{2, 10, 18, 36, 54, 86, 118}));
}

TEST(ElementDataTest, ElectronegativityAndHardness) {
  // Helium's -0.001 differs from the -1 given for an out-of-range number, so a test for -1 alone
  // does not catch it.
  EXPECT_DOUBLE_EQ(getPaulingElectronegativity(2), -0.001);
  EXPECT_DOUBLE_EQ(getPaulingElectronegativity(54), 2.6);
  EXPECT_DOUBLE_EQ(getPaulingElectronegativity(21), 1.369);
  EXPECT_DOUBLE_EQ(getPaulingElectronegativity(200), -1);
  EXPECT_DOUBLE_EQ(getAllredRochowElectronegativity(9), 4.1);
  EXPECT_DOUBLE_EQ(getAbsoluteElectronegativity(99), 3.5);
  EXPECT_DOUBLE_EQ(getAbsoluteElectronegativity(98), -0.001);
  EXPECT_DOUBLE_EQ(getAbsoluteHardness(6), 5.0);
  // NaN compares unequal even to itself, so an equality check could not express this expectation.
  EXPECT_TRUE(std::isnan(getAbsoluteHardness(2)));
  EXPECT_DOUBLE_EQ(getAbsoluteHardness(0), 0.0);
  EXPECT_TRUE(std::isnan(getAbsoluteHardness(500)));
}
