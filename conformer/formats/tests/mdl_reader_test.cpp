/*
 * Feeds MDL text held in strings to the reader and checks the molecules, warnings and stream state
 * that come back. V2000 records are mostly put together by small helpers that keep the counts and
 * columns right, while V3000 records are written out as literals. Many checks read several times
 * from one stream, because a read must stop just behind its own record, whether that was good or
 * bad, for the next one to be found. The last test cuts and garbles valid text and asks only that
 * reading comes to an end without a crash.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "conformer/formats/tests/mdl_test_molecules.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

using testing::readOne;

// The first six characters, the atom and bond counts, are placeholders: record() cuts them off and
// puts the real counts there.
const char kCountsV2000[] = "  0  0  0  0  0  0  0  0  0  0999 V2000";
// Three coordinates of ten columns each, a space, then the symbol from column 32.
const char kCarbon[] = "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0";

// A V2000 record named `name` with the given atom, bond and property lines.
std::string record(const std::string& name, const std::vector<std::string>& atoms,
                   const std::vector<std::string>& bonds = {},
                   const std::vector<std::string>& properties = {},
                   const std::string& tail = "M  END\n$$$$\n") {
  // Right-aligns a count in three columns, so 12 becomes " 12". The count must not exceed 999: the
  // subtraction is unsigned and would wrap round with four digits.
  auto right3 = [](std::size_t n) {
    const std::string digits = std::to_string(n);
    return std::string(3 - digits.size(), ' ') + digits;
  };
  // The three header lines are the name, a program line and an empty comment; the counts line
  // follows. Both counts come from the vectors, so a case cannot disagree with its own counts by
  // accident.
  std::string text = name + "\n  test\n\n" + right3(atoms.size()) + right3(bonds.size()) +
                     std::string(kCountsV2000).substr(6) + "\n";
  for (const auto& l : atoms) text += l + "\n";
  for (const auto& l : bonds) text += l + "\n";
  for (const auto& l : properties) text += l + "\n";
  return text + tail;
}

// The symbol is padded or cut to three characters, so the tail starts at column 35: two columns of
// mass difference, then three of charge code. A shorter tail makes a line that ends early, as " 0"
// does at column 36.
std::string atomLine(const char* symbol, const char* tail = " 0  0  0  0  0  0  0  0  0  0  0  0") {
  std::string s = symbol;
  s.resize(3, ' ');
  return "    0.0000    0.0000    0.0000 " + s + tail;
}

// Announces two atoms and one bond and stops before the atom block, which each user appends. The
// record is named "v3", hence the start of the messages expected for it.
const char kV3000Head[] =
    "v3\n  test\n\n  0  0  0  0  0  0  0  0  0 0 999 V3000\n"
    "M  V30 BEGIN CTAB\nM  V30 COUNTS 2 1 0 0 0\n";

TEST(MdlReaderTest, ReadsRecordsWithPropertiesAliasesAndData) {
  const std::string text =
      record("  first  ", {atomLine("C"), atomLine("O", " 0  5"), atomLine("D")},
             {"  1  2  2  0", "  1  3  1  0  0  0  0"},
             {"A    1", "  methyl  ", "S  SKP  1", "M  CHG  1   1  -3", "M  CHG  1   1   1",
              "M  ISO  1   1  13", "M  RAD  1   1   2", "M  END"},
             ">  <energy>\n-1.5\n\n> 25  <MELTING.POINT>\n200\n210\n\n> (DT13)\nx\n\n"
             ">  <energy>\nagain\n\n$$$$\n") +
      record("second", {atomLine("Cl")});
  // Both records share one stream. In the first, the line after "A    1" is the alias of atom 1,
  // and "S  SKP  1" covers the line with charge -3, so the charge to expect is the 1 from the line
  // after it.
  std::istringstream in(text);
  auto m = MDLFormat::instance().read(in);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getName(), "first");
  ASSERT_EQ(m->getNumberOfAtoms(), 3u);
  EXPECT_EQ(m->getAtom(0)->getName(), "methyl");
  EXPECT_EQ(m->getAtom(1)->getName(), "2");
  // The M  CHG line supersedes the atom block's charge on the oxygen.
  EXPECT_EQ(m->getAtom(0)->getFormalCharge(), 1);
  EXPECT_EQ(m->getAtom(1)->getFormalCharge(), 0);
  EXPECT_EQ(m->getAtom(0)->getIsotope(), 13);
  // The value 2 in the M  RAD line means a doublet, which is one unpaired electron, not two.
  EXPECT_EQ(m->getAtom(0)->getUnpairedElectrons(), 1);
  // The symbol D is read as hydrogen with isotope 2.
  EXPECT_EQ(m->getAtom(2)->getElement(), 1);
  EXPECT_EQ(m->getAtom(2)->getIsotope(), 2);
  EXPECT_EQ(m->getBond(0)->getType(), DOUBLEBOND);
  EXPECT_EQ(m->getCachedHybridization(m->getAtom(0)), kSp2);
  // Four data headers give three items: the second "energy" adds its line to the first, which
  // keeps its place at the front.
  const Molecule::DataItems expected = {
      {"energy", {"-1.5", "again"}}, {"MELTING.POINT", {"200", "210"}}, {"DT13)", {"x"}}};
  EXPECT_EQ(m->getDataItems(), expected);
  auto second = MDLFormat::instance().read(in);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->getAtom(0)->getElement(), 17);
  // With both records used up, a further read returns null.
  EXPECT_FALSE(MDLFormat::instance().read(in));
}

TEST(MdlReaderTest, ReadsAtomBlockFieldsAsTheColumnsSay) {
  struct Case {
    const char* label;
    std::vector<std::string> atoms;
    std::vector<std::string> properties;
    // The digit in each name is the index of the atom checked. An isotope of -1 means that none is
    // set, and radicals count unpaired electrons. For example, charge code 1 stands for +3, and a
    // mass difference of 1 on carbon gives 12 + 1 = 13.
    int charge0, charge1, isotope0, radicals0;
  } cases[] = {
      {"36 columns: no charge field", {atomLine("C", " 0")}, {}, 0, 0, -1, 0},
      {"38 columns: charge field cut", {atomLine("C", " 0 3")}, {}, 0, 0, -1, 0},
      // Blank fields read as 0, as other readers take them.
      {"blank charge field", {atomLine("C", " 0   ")}, {}, 0, 0, -1, 0},
      {"charge code and doublet",
       {atomLine("C", " 0  1"), atomLine("C", " 0  4")},
       {},
       3,
       0,
       -1,
       0},
      {"M  CHG drops the atom block's charges and radicals",
       {atomLine("C", " 0  4"), atomLine("C", " 0  3")},
       {"M  CHG  1   2  -1"},
       0,
       -1,
       -1,
       0},
      {"M  CHG read as pairs",
       {atomLine("C"), atomLine("C")},
       {"M  CHG  2   1   1   2  -1"},
       1,
       -1,
       -1,
       0},
      {"an odd token count sets nothing",
       {atomLine("C"), atomLine("C")},
       {"M  CHG  1   1"},
       0,
       0,
       -1,
       0},
      {"radical value 0 sets nothing",
       {atomLine("C"), atomLine("C")},
       {"M  RAD  1   2   0"},
       0,
       0,
       -1,
       0},
      {"mass difference", {atomLine("C", " 1  0"), atomLine("C")}, {}, 0, 0, 13, 0},
      {"M  ISO drops the mass difference",
       {atomLine("C", " 1  0"), atomLine("C")},
       {"M  ISO  1   2  15"},
       0,
       0,
       -1,
       0},
      {"CL is chlorine", {atomLine("CL")}, {}, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto m = readOne(record("r", c.atoms, {}, c.properties));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getAtom(0)->getFormalCharge(), c.charge0);
    // Some cases have a single atom; their charge1 is only a filler.
    if (m->getNumberOfAtoms() > 1) {
      EXPECT_EQ(m->getAtom(1)->getFormalCharge(), c.charge1);
    }
    EXPECT_EQ(m->getAtom(0)->getIsotope(), c.isotope0);
    EXPECT_EQ(m->getAtom(0)->getUnpairedElectrons(), c.radicals0);
  }
  // The table has no column for the element, so chlorine is checked here. In V2000 "CL" is
  // accepted but "cl" is not, as the table of malformed records shows; V3000 takes both.
  EXPECT_EQ(readOne(record("r", {atomLine("CL")}))->getAtom(0)->getElement(), 17);
  // A bond line may end after its type: no stereo.
  const auto shortBond = readOne(record("r", {kCarbon, kCarbon}, {"  1  2  2"}));
  ASSERT_TRUE(shortBond);
  EXPECT_EQ(shortBond->getBond(0)->getType(), DOUBLEBOND);
  // The atom lines end after their third field, and the property line must still be applied to
  // them.
  EXPECT_EQ(readOne(record("r", {atomLine("C", " 0  0  0"), atomLine("C", " 0  0  0")}, {},
                           {"M  RAD  1   1   2"}))
                ->getAtom(0)
                ->getUnpairedElectrons(),
            1);
}

TEST(MdlReaderTest, ReportsMalformedRecordsAndGoesOnWithTheNext) {
  // Two complete atoms and an opened bond block, so that a case only has to add the bond line it
  // wants to test.
  const std::string v3Atoms = std::string(kV3000Head) +
                              "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 O 0 0 0 0\n"
                              "M  V30 END ATOM\nM  V30 BEGIN BOND\n";
  // Each message starts with the record's name, then says what failed. V3000 lines are turned to
  // upper case before they are parsed, so "x 1 1 2" is quoted as 'X 1 1 2' and "inf" as INF.
  struct Case {
    const char* label;
    std::string text;
    const char* message;
    // The first line of the warning, joined to the message by a line break.
    const char* introduction = "Error while parsing SDF file:";
    bool followed = true;  // by a good record
  } cases[] = {
      {"short atom line", record("bad", {"    0.0000    0.0000    0.0000 C"}),
       "bad: Malformed line in atom block:     0.0000    0.0000    0.0000 C"},
      {"bad coordinates", record("bad", {"    0.0000    x.0000    0.0000 C   0  0"}),
       "bad: Error reading coordinates for atom n:o 1."},
      {"no symbol", record("bad", {atomLine("")}), "bad: No element symbol tag for atom n:o 1."},
      {"unknown symbol", record("bad", {atomLine("Xx")}),
       "bad: Unknown element symbol 'Xx' for atom n:o 1."},
      {"lower-case symbol", record("bad", {atomLine("cl")}),
       "bad: Unknown element symbol 'cl' for atom n:o 1."},
      {"mass difference 5", record("bad", {atomLine("C", " 5  0")}),
       "bad: Erroneous mass difference in atom block for atom n:o 1."},
      {"charge code 8", record("bad", {atomLine("C", " 0  8")}),
       "bad: Charge indicator value out-of-range"},
      {"self bond", record("bad", {kCarbon, kCarbon}, {"  2  2  1  0"}),
       "bad: An atom cannot bond to itself: bond n:o 1"},
      {"bond atom out of range", record("bad", {kCarbon, kCarbon}, {"  1  3  1  0"}),
       "bad: Second bond member atom index out of bounds for bond n:o 1"},
      {"bond type 8", record("bad", {kCarbon, kCarbon}, {"  1  2  8  0"}),
       "bad: Invalid bond type indicator value."},
      {"bond stereo 2", record("bad", {kCarbon, kCarbon}, {"  1  2  1  2"}),
       "bad: Invalid bond stereo flag value for bond n:o 1"},
      {"radical value 4", record("bad", {kCarbon, kCarbon}, {}, {"M  RAD  1   2   4"}),
       "bad: Invalid radical value 4 for atom n:o 2"},
      {"charge atom index", record("bad", {kCarbon}, {}, {"M  CHG  1   2   1"}),
       "bad: Invalid atom index '2' in charge property block."},
      {"isotope value", record("bad", {kCarbon}, {}, {"M  ISO  1   1   x"}),
       "bad: Invalid isotope value 'x' for atom n:o 1"},
      {"atom count", "bad\n\n\nxx  0\n$$$$\n", "bad: Failed to parse the number of atoms."},
      {"record ends in the atom block", "bad\n\n\n  2  0\n" + std::string(kCarbon) + "\n$$$$\n",
       "bad: Malformed line in atom block: $$$$"},
      {"short property line", record("bad", {kCarbon}, {}, {"M  CHG"}),
       "bad: Malformed charge property line: M  CHG"},
      {"fewer charge pairs than the count", record("bad", {kCarbon}, {}, {"M  CHG  2   1   1"}),
       "bad: Malformed charge property line: M  CHG  2   1   1"},
      {"V3000 bond CFG=5", v3Atoms + "M  V30 1 1 1 2 CFG=5\nM  V30 END BOND\nM  END\n$$$$\n",
       "v3: Invalid configuration flag value for bond n:o 0"},
      {"V3000 bond to atom 10",
       std::string(kV3000Head) +
           "M  V30 BEGIN ATOM\nM  V30 10 C 0 0 0 0\nM  V30 20 C 1 0 0 0\n"
           "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 10 2\nM  END\n$$$$\n",
       "v3: First bond member atom index out of bounds for bond n:o 1"},
      {"V3000 keyword without value",
       std::string(kV3000Head) + "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 CHG\nM  END\n$$$$\n",
       "v3: Keyword 'CHG' not followed by value for atom n:o 1"},
      {"V3000 continued before the coordinates",
       std::string(kV3000Head) + "M  V30 BEGIN ATOM\nM  V30 1 C -\nM  V30 x 0 0 0\nM  END\n$$$$\n",
       "v3: Could not parse X coordinate for atom n:o 1"},
      {"V3000 radical 4",
       std::string(kV3000Head) + "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 RAD=4\nM  END\n$$$$\n",
       "v3: Invalid radical value for atom n:o 1"},
      {"V3000 bond index", v3Atoms + "M  V30 x 1 1 2\nM  END\n$$$$\n",
       "v3: Unable to parse bond index from 'X 1 1 2'."},
      {"V3000 bond type", v3Atoms + "M  V30 1 a 1 2\nM  END\n$$$$\n",
       "v3: Unable to to parse bond type for bond n:o 1"},
      {"V3000 mass not finite",
       std::string(kV3000Head) + "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 MASS=inf\nM  END\n$$$$\n",
       "v3: Mass INF for atom n:o 1 is out of range (at most 999)."},
      {"V3000 mass past a mass number",
       std::string(kV3000Head) +
           "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0 MASS=10000000\nM  END\n$$$$\n",
       "v3: Mass 10000000 for atom n:o 1 is out of range (at most 999)."},
      {"isotope past a mass number", record("iso", {kCarbon}, {}, {"M  ISO  1   1 10000000"}),
       "iso: Isotope 10000000 for atom n:o 1 is out of range (at most 999)."},
      {"truncated header", "bad\n\n", "bad: Unexpected end of file.",
       "Error while parsing SDF file:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The truncated header gets no good record after it: the header's missing lines would be
    // filled from that record, and the case would no longer be cut short.
    std::istringstream in(c.text + (c.followed ? record("next", {kCarbon}) : ""));
    std::vector<std::string> warnings;
    auto bad =
        MDLFormat::instance().read(in, [&](const std::string& text) { warnings.push_back(text); });
    EXPECT_FALSE(bad);
    // The whole list is compared, so a second warning for the same record fails as well as a wrong
    // text.
    EXPECT_EQ(warnings, std::vector<std::string>{std::string(c.introduction) + "\n" + c.message});
    // The reader has to skip the rest of the bad record but no more. Where the atom block runs
    // into "$$$$", that line is already used up as an atom line, and skipping to another "$$$$"
    // would lose the good record.
    auto next = MDLFormat::instance().read(in);
    if (!c.followed) continue;
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getName(), "next");
  }
}

TEST(MdlReaderTest, ReadsV3000Tables) {
  // A continued line goes on after the "M  V30 " of the next.
  const std::string text =
      "v3\n  test\n\n  0  0  0  0  0  0  0  0  0 0 999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 2 0 0 0\n"
      "M  V30 BEGIN ATOM\n"
      "M  V30 10 c 0 0 0 0 -\n"
      "M  V30 chg=1 mass=13.0034\n"
      "M  V30 20 cl 1.5 0 0 0 RAD=2 CFG=1\n"
      "M  V30 30 C 3 0 0 0 RAD=1\n"
      "M  V30 END ATOM\nM  V30 BEGIN BOND\n"
      "M  V30 1 2 1 3 CFG=2\nM  V30 2 1 1 2\n"
      "M  V30 END BOND\nM  V30 END CTAB\nM  END\n> <x>\ny\n\n$$$$\n";
  // The atoms carry the indices 10, 20 and 30, but the bond lines name them by position, 1 to 3.
  // Symbols and keywords in lower case must work, also on the continued line.
  auto m = readOne(text);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->getNumberOfAtoms(), 3u);
  ASSERT_EQ(m->getNumberOfBonds(), 2u);
  EXPECT_EQ(m->getAtom(0)->getFormalCharge(), 1);
  // The mass is given as 13.0034 and is kept as the whole mass number.
  EXPECT_EQ(m->getAtom(0)->getIsotope(), 13);
  EXPECT_EQ(m->getAtom(1)->getElement(), 17);
  EXPECT_EQ(m->getAtom(1)->getUnpairedElectrons(), 1);
  // RAD=1 is a singlet: two unpaired electrons with multiplicity 1. That is why the multiplicity
  // is checked too, as the electron count alone would also fit a triplet.
  EXPECT_EQ(m->getAtom(2)->getUnpairedElectrons(), 2);
  EXPECT_EQ(m->getAtom(2)->getMultiplicity(), 1u);
  // Bonds keep the order of the file, so index 0 is the double bond from atom 1 to atom 3.
  EXPECT_EQ(m->getBond(0)->getType(), DOUBLEBOND);
  EXPECT_EQ(m->getAtom(1)->getPosition().x, 1.5);
  // Data items after "M  END" are read in a V3000 record as they are in V2000.
  EXPECT_EQ(m->getData("x"), std::vector<std::string>{"y"});
}

TEST(MdlReaderTest, DetectsMdlContent) {
  struct Case {
    const char* label;
    std::string text;
    bool detected;
  } cases[] = {
      {"empty", "", false},
      {"bare atom line with C", "name\n\n\n  1  0\n" + std::string(kCarbon) + "\n", true},
      {"bare atom line with Cl", "name\n\n\n  1  0\n    0.0000    0.0000    0.0000 Cl  0  0\n",
       false},
      {"2D in columns 21-22", "name\n  program           2D\n", true},
      {"data header", "x\n>  <energy>\n", true},
      {"plain text", "hello\nworld\n", false},
      {"version tag in lower case", "x\nx\nx\n v2000\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.text);
    // Starting in the middle shows that detect looks at the text from its beginning. In the 2D
    // case the stream stands at offset 14, inside the second line, from where "2D" would no longer
    // be in columns 21-22.
    in.seekg(static_cast<std::streamoff>(c.text.size() / 2));
    const std::streampos before = in.tellg();
    EXPECT_EQ(MDLFormat::instance().detect(in), c.detected);
    // Looking through a short text can run into its end, so detect has to clear the stream's state
    // as well as restore the position; otherwise a read that follows would fail at once.
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.tellg(), before);
  }
}

TEST(MdlReaderTest, ReadsWhatItCanFromOpenEndedInput) {
  // No "$$$$": the record runs to the end of input; CR LF line ends are read like LF.
  auto m = readOne("crlf\r\n\r\n\r\n  1  0  0  0  0  0  0  0  0  0999 V2000\r\n" +
                   std::string(kCarbon) + "\r\nM  END\r\n>  <e>\r\n1\r\n");
  // The data item has no empty line after it either, so the end of input closes both the item and
  // the record.
  ASSERT_TRUE(m);
  EXPECT_EQ(m->getData("e"), std::vector<std::string>{"1"});
  // A data item that runs into "$$$$" without its empty line does not swallow the next
  // record.
  std::istringstream in(record("a", {kCarbon}, {}, {}, "M  END\n>  <e>\n1\n$$$$\n") +
                        record("b", {kCarbon}));
  EXPECT_EQ(MDLFormat::instance().read(in)->getData("e"), std::vector<std::string>{"1"});
  EXPECT_EQ(MDLFormat::instance().read(in)->getName(), "b");
  // Stops within the counts line so that each record below can give its own counts.
  const std::string v3 =
      "v3\n  test\n\n  0  0  0  0  0  0  0  0  0 0 999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS ";
  const std::string carbon = "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\n";
  // The first record goes from its atom block straight to "$$$$", without END ATOM or "M  END". It
  // must end there with its one atom and leave the second record, with two, untouched.
  std::istringstream noEnd(v3 + "1 0 0 0 0\n" + carbon + "$$$$\n" + v3 + "2 0 0 0 0\n" + carbon +
                           "M  V30 2 O 0 0 0 0\nM  END\n$$$$\n");
  EXPECT_EQ(MDLFormat::instance().read(noEnd)->getNumberOfAtoms(), 1u);
  EXPECT_EQ(MDLFormat::instance().read(noEnd)->getNumberOfAtoms(), 2u);
  std::istringstream empty("");
  int warnings = 0;
  // The end of input is not an error: the result is null and no warning is given, so a loop can
  // read until nothing is left.
  EXPECT_FALSE(MDLFormat::instance().read(empty, [&](const std::string&) { ++warnings; }));
  EXPECT_EQ(warnings, 0);
}

TEST(MdlReaderTest, SurvivesTruncatedAndGarbledInput) {
  // One V3000 record followed by one V2000 record, so that cuts and garbled bytes reach both
  // parsers.
  const std::string good =
      testing::written(MDLFormatV3::instance(), testing::labelledEthanol().get()) +
      testing::written(MDLFormat::instance(), testing::labelledEthanol().get());
  // The fixed seed gives the same sequence of bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // Cuts the text every 7 characters, from empty upwards. The inner loop has no limit of its own:
  // it ends only because reading finally leaves the stream in a failed state.
  for (std::size_t length = 0; length <= good.size(); length += 7) {
    std::istringstream in(good.substr(0, length));
    while (in) MDLFormat::instance().read(in);
  }
  // Each round starts again from the good text, so damage does not build up. Up to 20 bytes
  // change, fewer if a position is drawn twice, and the new values include zero and line breaks.
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    for (int k = 0; k < 20; ++k) text[random() % text.size()] = static_cast<char>(random() % 256);
    std::istringstream in(text);
    // At most 100 reads per text, so a reader that stops advancing cannot hang the test. Results
    // are ignored, since garbled text may still hold a valid record.
    for (int guard = 0; guard < 100 && in; ++guard) MDLFormat::instance().read(in);
  }
}

}  // namespace
}  // namespace conformer::formats
