/*
 * These tests pin both directions of the point-group tool's text files. PointGroupInputText output
 * is compared character for character, while ReadPointGroupOutput is fed literal strings and its
 * symbol, atoms, symmetry elements or error message are checked. The decimal separator is shared
 * program state, so tests that depend on it change it through a scoped guard. Malformed lines must
 * surface as a ParseError carrying the file name and line number passed on to the user.
 */
#include "crystal/pointgroup/pointgroup_files.h"

#include <gtest/gtest.h>

#include <string>

#include "crystal/pointgroup/tests/test_molecules.h"
#include "fileio/forms/process_tables.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace crystal::pointgroup {
namespace {

using crystal::pointgroup::testing::Water;

// The destructor writes back the character taken at construction, even when an ASSERT leaves the
// test early, so a comma cannot leak into later tests in the same process.
class DecimalSeparator {
 public:
  explicit DecimalSeparator(char c) : m_saved(model::DecimalSeparator) {
    model::ProgramNumberFormat.decimal = c;
  }
  ~DecimalSeparator() { model::ProgramNumberFormat.decimal = m_saved; }

 private:
  char m_saved;
};

TEST(PointGroupInput, TextIsExactWithAPointInEveryLocale) {
  const std::string expected =
      "# Path\r\n/opt/q/atoms.xjx\r\n# Accuracy\r\n0.001\r\n"
      "O 0 0 0.1173\r\nH 0 0.7572 -0.4692\r\nH 0 -0.7572 -0.4692\r\n\r\n";
  for (char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    // One guard per pass: the first is destroyed before the next separator is set, so each pass
    // starts from the saved format.
    DecimalSeparator guard(separator);
    EXPECT_EQ(PointGroupInputText("/opt/q/atoms.xjx", 0.001, Water()), expected);
  }
}

TEST(PointGroupInput, AccuracyItemsAndUnknownElements) {
  // Expected spellings, index for index with kAccuracyValues. The smallest switches to an
  // exponent, 1E-5, while 0.0001 is still written out.
  const char* texts[] = {"1E-5", "0.0001", "0.001", "0.01", "0.1"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(kAccuracyItems[i]);
    const std::string t = PointGroupInputText("e", kAccuracyValues[i], {});
    EXPECT_EQ(t, std::string("# Path\r\ne\r\n# Accuracy\r\n") + texts[i] + "\r\n\r\n");
  }
  // No element has number 250, so its line must start with Dummy. The line breaks around the
  // searched text make sure the whole line matches, not just a part of it.
  model::TGroup<model::TAtom> odd;
  odd.Add(model::TAtom::Create(250, 1.5, 0, 0));
  EXPECT_NE(PointGroupInputText("e", 0.1, odd).find("\r\nDummy 1.5 0 0\r\n"), std::string::npos);
}

// As the tool writes them: a header, data lines, an empty line.
const char kWaterResult[] =
    "# Schoenflies notation\n C2v\n\n"
    "# Cartesian Coordinates\nO 0.00000000 0.00000000 0.11730000\n"
    "H 0.00000000 0.75720000 -0.46920000\nH 0.00000000 -0.75720000 -0.46920000\n\n"
    "# i (Position)\n\n"
    "# Cn (n, Axis) \n2 0.00000000 0.00000000 1.00000000\n\n"
    "# Sn (n, Axis)\n\n"
    "# Mirror (Type, Normal Vector)\nv 1.00000000 0.00000000 0.00000000\n"
    "v 0.00000000 1.00000000 0.00000000\n\n";

TEST(PointGroupOutput, ReadsEverySection) {
  // The sample is written with points, so 0.75720000 must still read as 0.7572 while the program's
  // own separator is a comma.
  DecimalSeparator comma(',');
  const PointGroupResult r = ReadPointGroupOutput(kWaterResult, "pgaout.txt");
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(r.symmetry.m_strSymbol, "C2v");
  ASSERT_EQ(r.atoms.GetCount(), 3);
  EXPECT_EQ(r.atoms.Item(0).m_number, 8);
  EXPECT_DOUBLE_EQ(r.atoms.Item(1).m_position.y, 0.7572);
  EXPECT_DOUBLE_EQ(r.atoms.Item(2).m_position.z, -0.4692);
  // The inversion section is present but has no data line; the header alone must not set the flag.
  EXPECT_FALSE(r.symmetry.m_bCenter);
  ASSERT_EQ(r.symmetry.m_lCRot.size(), 1u);
  EXPECT_EQ(r.symmetry.m_nCRot[0], 2);
  EXPECT_DOUBLE_EQ(r.symmetry.m_lCRot[0].m_vDirect.z, 1.0);
  EXPECT_TRUE(r.symmetry.m_lSRot.empty());
  ASSERT_EQ(r.symmetry.m_pMirror.size(), 2u);
  EXPECT_DOUBLE_EQ(r.symmetry.m_pMirror[1].m_vd.y, 1.0);
}

TEST(PointGroupOutput, LinearSymbolsInversionAndCrLf) {
  // Covers CRLF line ends, a trailing blank in a header and an unknown section whose data is
  // ignored. In the symbol "oo" stands for infinity, and the axis order 0 marks the infinite axis.
  const PointGroupResult r = ReadPointGroupOutput(
      "# Schoenflies notation\r\nDooh\r\n\r\n# i (Position)\r\n0 0 0\r\n\r\n"
      "# Cn (n, Axis) \r\n0 0 0 1\r\n\r\n# Other\r\n1 2 3\r\n",
      "pgaout.txt");
  EXPECT_EQ(r.symmetry.m_strSymbol, "D\u221Eh");
  EXPECT_TRUE(r.symmetry.m_bCenter);
  ASSERT_EQ(r.symmetry.m_nCRot.size(), 1u);
  EXPECT_EQ(r.symmetry.m_nCRot[0], 0);
  EXPECT_EQ(DisplaySymbol("Coov"), "C\u221Ev");
}

TEST(PointGroupOutput, ErrorSectionGivesOnlyTheMessage) {
  // The symbol comes before the error section, so it has already been seen when the error turns up
  // and must not appear in the result.
  const PointGroupResult r = ReadPointGroupOutput(
      "# Schoenflies notation\nC2v\n\n# Error\nThere is no /x/atoms.xjx\n", "pgaout.txt");
  EXPECT_EQ(r.error, "There is no /x/atoms.xjx");
  EXPECT_TRUE(r.symmetry.m_strSymbol.empty());
  EXPECT_EQ(r.atoms.GetCount(), 0);
}

TEST(PointGroupOutput, DamagedLinesNameFileAndLine) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"# Cartesian Coordinates\nO 0 0\n", 2}, {"# Cartesian Coordinates\nO 0 0 1x\n", 2},
      {"# Cn (n, Axis)\n\n2.5 0 0 1\n", 3},    {"# Mirror (Type, Normal Vector)\nv 1 0\n", 2},
      {"# i (Position)\n0 nan? 0\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)ReadPointGroupOutput(c.text, "/s/pgaout.txt");
      ADD_FAILURE() << "accepted";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.path(), "/s/pgaout.txt");
      EXPECT_EQ(e.line(), c.line);
    }
  }
}

}  // namespace
}  // namespace crystal::pointgroup
