/*
 * Checks three sources of element data: TAtomParam reading a parameter file, the fixed symbol
 * tables, and the process-wide ElementEntries together with the read-only names, such as
 * ElementSymbol and nel, that look into it. The reader tests work on a local table. The others
 * that write ElementEntries change state shared by the whole process, so it has to be put back:
 * the fixture does this in TearDown, the views test in its own last lines.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "fileio/forms/process_tables.h"
#include "model/atom_param.h"
#include "model/element_symbols.h"
#include "model/element_table.h"
#include "model/parse_error.h"
#include "temp_dir.h"

namespace model {
namespace {

const std::string kFixture = std::string(QV_TEST_DATA_DIR) + "/atoms.xjx";

TEST(TAtomParamTest, ReadsTheFixtureWithTheLargeCountTakenAs101) {
  TAtomParam table = TAtomParam::Create();
  table.ReadParam(kFixture, 0);
  EXPECT_EQ(table.m_count, 101);
  EXPECT_EQ(table.m_element[0], "Bq");
  EXPECT_EQ(table.m_element[1], "H");
  EXPECT_EQ(table.m_element[100], "Fm");
  // A count of 101 fills entries 0 to 100, so index 101 exists but stays empty.
  EXPECT_TRUE(table.m_element[101].empty());
  EXPECT_DOUBLE_EQ(table.m_radius[1], 1.2);
  EXPECT_EQ(table.m_rgb[8], (TRGB{255, 13, 13}));
  EXPECT_DOUBLE_EQ(table.m_mass[6], 12.011);
  EXPECT_DOUBLE_EQ(table.GetCovalentRadius(6), 0.76);
  EXPECT_EQ(table.m_type[1], "hydrogen");
  EXPECT_TRUE(table.m_type[2].empty());
  // The colour lines after the 101 element lines; the background line's first nine digits.
  EXPECT_EQ(table.m_rgbBack, (TRGB{150, 200, 250}));
  EXPECT_EQ(table.m_rgbBond, (TRGB{10, 20, 30}));
  EXPECT_EQ(table.m_rgbText, (TRGB{1, 2, 3}));
  EXPECT_FALSE(table.IsDummyAtom(0));
  EXPECT_THROW((void)table.GetCovalentRadius(300), RangeError);
}

// A missing file is no error and leaves the defaults, while a malformed one throws ParseError. One
// table serves the whole test, so each bad file is read over the two elements of short.xjx.
TEST(TAtomParamTest, MissingFileAndBadLinesLeaveTheTableAsItWas) {
  testing::TempDir dir;
  TAtomParam table;
  table.ReadParam(dir.file("absent.xjx"), 0);
  EXPECT_EQ(table.m_count, 0);
  EXPECT_EQ(table.m_rgbBack, (TRGB{200, 255, 255}));

  // The second number of the first line is the element count. Each element line then gives index,
  // symbol, radius, colour, mass and covalent radius; the colour packs three digits per channel,
  // so 255255255 is 255, 255, 255.
  table.ReadParam(
      dir.write("short.xjx", "0 2\r\n0 Bq 0.5 000000000 0 0.3\r\n1 H 1.2 255255255 1.008 0.31\r\n"),
      0);
  EXPECT_EQ(table.m_count, 2);
  EXPECT_EQ(table.m_rgbText, (TRGB{0, 0, 0}));  // no colour lines: defaults kept

  const struct {
    const char* label;
    const char* text;
    int line;
  } bad[] = {
      {"count missing", "5000\r\n", 1},
      {"too few fields", "0 2\r\n0 Bq 0.5 000000000 0 0.3\r\n1 H 1.2\r\n", 3},
      {"bad colour", "0 1\r\n0 Bq 0.5 0000000 0 0.3\r\n", 2},
      {"channel above 255", "0 1\r\n0 Bq 0.5 300000000 0 0.3\r\n", 2},
      {"bad mass", "0 1\r\n0 Bq 0.5 000000000 x 0.3\r\n", 2},
      {"bad colour line", "0 1\r\n0 Bq 0.5 000000000 0 0.3\r\nwhite\r\n", 3},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.label);
    const std::string path = dir.write("bad.xjx", b.text);
    try {
      table.ReadParam(path, 0);
      ADD_FAILURE() << "no error";
    } catch (const ParseError& e) {
      EXPECT_EQ(e.line(), b.line);
      EXPECT_EQ(e.path(), path);
    }
    // Four of the bad files announce one element, so a table filled before the error was found
    // would show a count of 1 here.
    EXPECT_EQ(table.m_count, 2);
    EXPECT_EQ(table.m_element[1], "H");
  }
}

// The two store functions cover 1 to 112, ignore case, and answer "Dummy" or 0 for what they do
// not know instead of throwing.
TEST(ElementSymbolsTest, FixedTable) {
  EXPECT_EQ(AtomicNumberToSymbol(1), "H");
  EXPECT_EQ(AtomicNumberToSymbol(26), "Fe");
  EXPECT_EQ(AtomicNumberToSymbol(112), "Cn");
  EXPECT_EQ(AtomicNumberToSymbol(0), "Dummy");
  EXPECT_EQ(AtomicNumberToSymbol(113), "Dummy");
  EXPECT_EQ(SymbolToAtomicNumber("fE"), 26);
  EXPECT_EQ(SymbolToAtomicNumber("CN"), 112);
  EXPECT_EQ(SymbolToAtomicNumber("Xx"), 0);
  EXPECT_EQ(SymbolToAtomicNumber(""), 0);
  // The store's functions stop at Cn; the table goes on with the names IUPAC gave in 2016.
  EXPECT_EQ(SymbolToAtomicNumber("Og"), 0);
  // Indexed by n - 112, so 118 reads the seventh and last name; a larger kLastElement needs more
  // names here, or the loop reads past the array.
  const char* const period7End[] = {"Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
  for (int n = 112; n <= kLastElement; ++n) EXPECT_STREQ(ElementSymbolOf(n), period7End[n - 112]);
  EXPECT_STREQ(ElementSymbolOf(0), "");
  EXPECT_STREQ(ElementSymbolOf(kLastElement + 1), "");
}

// Gives each test a table of 18 entries in which the index is the atomic number, from "Bq" at 0 to
// "Cl" at 17.
class ElementTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = {ElementSymbol, nel};
    ElementEntries.symbol.fill("");
    const char* symbols[] = {"Bq", "H",  "He", "Li", "Be", "B",  "C", "N", "O",
                             "F",  "Ne", "Na", "Mg", "Al", "Si", "P", "S", "Cl"};
    // The count doubles as the write position in the loop, so it must start at 0 and ends at 18.
    ElementEntries.count = 0;
    for (const char* s : symbols) ElementEntries.symbol[ElementEntries.count++] = s;
  }
  void TearDown() override {
    ElementEntries.symbol = m_saved.first;
    ElementEntries.count = m_saved.second;
  }
  // Copies of the symbols and the count only: a test that writes masses, radii or colours must
  // restore them itself.
  std::pair<ElementTexts, int> m_saved;
};

TEST_F(ElementTableTest, LookupsAndNormalisation) {
  EXPECT_EQ(ElementIndexOf("cl"), 17);
  EXPECT_EQ(ElementIndexOf("CL"), 17);
  EXPECT_EQ(ElementIndexOf("Fe"), -1);
  ElementEntries.symbol[250] = "CGA";  // beyond nel: not searched
  EXPECT_EQ(ElementIndexOf("CGA"), -1);
  // The symbol ends at the first digit, blanks around it are dropped and the case is set right; an
  // unknown symbol such as "Xy" still comes back.
  EXPECT_EQ(NormalizeElementSymbol("cl12"), "Cl");
  EXPECT_EQ(NormalizeElementSymbol(" O1' "), "O");
  EXPECT_EQ(NormalizeElementSymbol("Xy9"), "Xy");
  EXPECT_THROW((void)ElementSymbol[300], RangeError);
}

TEST_F(ElementTableTest, DummyEntriesAndFormulae) {
  // With 113 entries the last valid index is 112, so 113 lies outside the table and is no dummy.
  ElementEntries.count = 113;
  EXPECT_FALSE(IsDummyElement(108));
  EXPECT_TRUE(IsDummyElement(109));
  EXPECT_TRUE(IsDummyElement(112));
  EXPECT_FALSE(IsDummyElement(113));
  ElementEntries.count = 18;
  // Elements come out in table order whatever the input order, and a count of 1 is not written: C,
  // three Cl and H have the indices 6, 17 and 1, which gives HCCl3.
  EXPECT_EQ(GetMolFormulaOfList({"O", "h", "H"}), "H2O");
  EXPECT_EQ(GetMolFormulaOfList({"C", "Cl", "Cl", "Cl", "H"}), "HCCl3");
  EXPECT_EQ(GetMolFormulaOfList({"C", "Qq"}), "C(unknown)");
  // H is the fourth item and still appears in the result, so the 3 is not a plain count of leading
  // items.
  EXPECT_EQ(GetPartialMolFormula({6, 6, 150, 1, 201}, 3), "HC2(unknown)");
  EXPECT_EQ(GetPartialMolFormula({6}, 5), "C");
  EXPECT_EQ(GetMolFormulaOfList({}), "");
}

// The reference is stripped before the const test because std::is_const is false for any reference
// type.
template <typename T>
constexpr bool kReadOnlyView = std::is_reference_v<T>&& std::is_const_v<std::remove_reference_t<T>>;

// Headless code sees the element table and the number format only through views it cannot
// write, and sees at once what the window side writes into them.
TEST(ElementTableViewsTest, HeadlessCodeReadsWhatTheWindowSideWrites) {
  // The doubled parentheses make decltype give the type of the expression, a reference, and not
  // the declared type of the name.
  static_assert(
      kReadOnlyView<decltype((ElementSymbol))> && kReadOnlyView<decltype((ElementTypeName))> &&
      kReadOnlyView<decltype((ElementMass))> && kReadOnlyView<decltype((ElementRadius))> &&
      kReadOnlyView<decltype((ElementCovRadius))> && kReadOnlyView<decltype((ElementRGB))> &&
      kReadOnlyView<decltype((nel))> && kReadOnlyView<decltype((nelatoms))> &&
      kReadOnlyView<decltype((DecimalSeparator))> && kReadOnlyView<decltype((ThousandSeparator))>);
  // Both globals are copied whole and restored below. The checks in between are EXPECTs, since a
  // failing ASSERT would return early and leave the altered values to later tests.
  const ElementTableEntries savedTable = ElementEntries;
  const NumberFormat savedFormat = ProgramNumberFormat;
  ElementEntries.symbol[7] = "Nq";
  ElementEntries.typeName[7] = "N.ar";
  ElementEntries.mass[7] = 14.5;
  ElementEntries.radius[7] = 1.55;
  ElementEntries.covRadius[7] = 0.71;
  ElementEntries.rgb[2][7] = 42;
  ElementEntries.count = 9;
  ElementEntries.atomCount = 8;
  ProgramNumberFormat = {',', '.'};
  EXPECT_EQ(ElementSymbol[7], "Nq");
  EXPECT_EQ(ElementTypeName[7], "N.ar");
  EXPECT_EQ(ElementMass[7], 14.5);
  EXPECT_EQ(ElementRadius[7], 1.55);
  EXPECT_EQ(ElementCovRadius[7], 0.71);
  EXPECT_EQ(ElementRGB[2][7], 42);
  EXPECT_EQ(nel, 9);
  EXPECT_EQ(nelatoms, 8);
  EXPECT_EQ(ElementIndexOf("nq"), 7);
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FormatFloat("#,##0.0", 1234.5), "1.234,5");
  ElementEntries = savedTable;
  ProgramNumberFormat = savedFormat;
  EXPECT_EQ(FloatToStr(1.5), "1.5");
}

}  // namespace
}  // namespace model
