/*
 * Checks the text that the V2000 and V3000 writers produce, then feeds much of it back through the
 * reader to confirm that the molecule survives. Exact comparisons with two golden records fix the
 * layout, and the later tests build small molecules that push one limit at a time: field widths,
 * line lengths, counts, radicals and data items. Written text is either split into lines and
 * checked by index, searched for a fragment, or parsed again and compared with the source
 * molecule. One reader call serves both versions.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/tests/mdl_test_molecules.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

using testing::labelledEthanol;
using testing::readOne;
using testing::written;

// Compared byte for byte, including blank lines and the final line end. The charge column codes
// just -3 to +3, so the oxygen's -1 appears there as 5 while the carbon's +4 leaves 0; the M  CHG
// line carries both values.
const char kEthanolV2000[] = R"(ethanol
  1140              3D

  9  8  0  0  0  0  0  0  0  0999 V2000
   -0.8883   -0.1449    0.0370 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.5272    0.4023    0.0219 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.3923   -0.4636   -0.6574 O   0  5  0  0  0  0  0  0  0  0  0  0
   -0.9228   -1.1354    0.5000 H   0  0  0  0  0  0  0  0  0  0  0  0
   -1.2719   -0.2405   -0.9840 H   0  0  0  0  0  0  0  0  0  0  0  0
   -1.5441    0.5232    0.6012 H   0  0  0  0  0  0  0  0  0  0  0  0
    0.9083    0.5134    1.0374 H   0  0  0  0  0  0  0  0  0  0  0  0
    0.5226    1.3807   -0.4651 H   0  0  0  0  0  0  0  0  0  0  0  0
    1.2767   -0.8352   -1.5464 H   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0  0  0  0
  2  3  1  0  0  0  0
  1  4  1  0  0  0  0
  1  5  1  0  0  0  0
  1  6  1  0  0  0  0
  2  7  1  0  0  0  0
  2  8  1  0  0  0  0
  3  9  1  0  0  0  0
M  ISO  1   1  13
M  CHG  2   2   4   3  -1
M  RAD  1   9   2
M  END
>  <energy>
-12.345678901234567

$$$$
)";

// Same atoms and bonds in the same order as the V2000 record, but mass, charge and radical sit on
// the atom lines. Coordinates follow the stream's default formatting, which drops trailing zeros:
// 0.0370 becomes 0.037.
const char kEthanolV3000[] = R"(ethanol
  1140              3D

  0  0  0  0  0  0  0  0  0 0 999 V3000
M  V30 BEGIN CTAB
M  V30 COUNTS 9 8 0 0 0
M  V30 BEGIN ATOM
M  V30 1 C -0.8883 -0.1449 0.037 0 MASS=13
M  V30 2 C 0.5272 0.4023 0.0219 0 CHG=4
M  V30 3 O 1.3923 -0.4636 -0.6574 0 CHG=-1
M  V30 4 H -0.9228 -1.1354 0.5 0
M  V30 5 H -1.2719 -0.2405 -0.984 0
M  V30 6 H -1.5441 0.5232 0.6012 0
M  V30 7 H 0.9083 0.5134 1.0374 0
M  V30 8 H 0.5226 1.3807 -0.4651 0
M  V30 9 H 1.2767 -0.8352 -1.5464 0 RAD=2
M  V30 END ATOM
M  V30 BEGIN BOND
M  V30 1 1 1 2
M  V30 2 1 2 3
M  V30 3 1 1 4
M  V30 4 1 1 5
M  V30 5 1 1 6
M  V30 6 1 2 7
M  V30 7 1 2 8
M  V30 8 1 3 9
M  V30 END BOND
M  V30 END CTAB
M  END
>  <energy>
-12.345678901234567

$$$$
)";

// Keeps blank lines as empty strings, so an index is a zero-based line number: 0 is the name, 3
// the counts line and 4 the first atom. The final line end adds no extra entry, and a CR stays in
// its string.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) result.push_back(line);
  return result;
}

TEST(MdlWriterTest, WritesTheGoldenRecords) {
  auto m = labelledEthanol();
  EXPECT_EQ(written(MDLFormat::instance(), m.get()), kEthanolV2000);
  EXPECT_EQ(written(MDLFormatV3::instance(), m.get()), kEthanolV3000);
  // Fixed columns: every V2000 atom line is 69 characters, with the symbol in 32-34.
  const auto v2000 = lines(kEthanolV2000);
  // Three header lines and the counts line come first, so the nine atoms occupy indices 4 to 12.
  // Three 10-character coordinates fill offsets 0 to 29, which makes offset 30 the blank before
  // the symbol.
  for (int k = 4; k < 13; ++k) {
    EXPECT_EQ(v2000[k].size(), 69u) << v2000[k];
    EXPECT_EQ(v2000[k][30], ' ');
  }
}

// The V2000 counts fields are three characters wide, so 999 is the largest number they hold. Atoms
// and bonds cross that limit in separate cases, so either one alone must cause the switch.
TEST(MdlWriterTest, SwitchesToV3000AboveNineHundredNinetyNine) {
  struct Case {
    const char* label;
    int atoms;
    int bonds;  // between atoms 0 and 1, which the model allows more than once
    bool v3000;
  } cases[] = {{"999 atoms, 999 bonds", 999, 999, false},
               {"1000 atoms", 1000, 0, true},
               {"1000 bonds", 2, 1000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Molecule m;
    // The farthest atom lies at 999 * 1.5 = 1498.5, which fits the V2000 columns, so coordinate
    // width cannot be what triggers V3000.
    for (int k = 0; k < c.atoms; ++k) m.addAtom(6)->setPosition({k * 1.5, 0, 0});
    for (int k = 0; k < c.bonds; ++k) m.addBond(m.getAtom(0), m.getAtom(1), SINGLEBOND);
    const auto text = lines(written(MDLFormat::instance(), &m));
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text[3].substr(text[3].size() - 5), c.v3000 ? "V3000" : "V2000");
  }
}

TEST(MdlWriterTest, WritesEdgeRecords) {
  Molecule empty;
  EXPECT_EQ(written(MDLFormat::instance(), &empty),
            "\n  1140              2D\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n");

  // Nine charged atoms, a no-bond and a long name.
  Molecule charged;
  charged.setName(std::string(100, 'n'));
  for (int k = 0; k < 9; ++k) charged.addAtom(7, 1)->setPosition({k * 1.0, k * 0.5, k * 0.25});
  charged.addBond(charged.getAtom(0), charged.getAtom(1), NOBOND);
  const auto text = lines(written(MDLFormat::instance(), &charged));
  EXPECT_EQ(text[0], std::string(80, 'n'));
  // The eleven characters are the symbol (3), mass difference (2), charge code (3) and parity (3).
  // Code 3 stands for a charge of +1.
  EXPECT_EQ(text[4].substr(31, 11), "N   0  3  0");
  // Index 13 follows four leading lines and nine atoms. The no-bond is written as type 1.
  EXPECT_EQ(text[13], "  1  2  1  0  0  0  0");
  // An M  CHG line holds at most eight entries, so the ninth atom needs a second line with its own
  // count.
  EXPECT_EQ(text[14], "M  CHG  8   1   1   2   1   3   1   4   1   5   1   6   1   7   1   8   1");
  EXPECT_EQ(text[15], "M  CHG  1   9   1");
  EXPECT_EQ(text[16], "M  END");

  // Data items: a value ending in CR gets no further line end, an empty item only its header
  // and the empty line; without data items the record ends at M  END.
  Molecule data;
  data.getData("a").push_back("one\r");
  data.getData("b");
  const std::string dataText = written(MDLFormat::instance(), &data);
  // The line feed after the CR is the empty line that closes item a, not a line end added to the
  // value.
  EXPECT_EQ(dataText.substr(dataText.find("M  END")), "M  END\n>  <a>\none\r\n>  <b>\n\n$$$$\n");
  MDLFormat bare;
  bare.writeDataItems = false;
  const std::string bareText = written(bare, &data);
  EXPECT_EQ(bareText.substr(bareText.size() - 7), "M  END\n");

  // With badbit set, stream insertions store nothing, so the buffer must still be empty after both
  // calls.
  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  MDLFormat::instance().write(&data, failed);
  MDLFormat::instance().write(nullptr, failed);
  EXPECT_EQ(failed.str(), "");
}

TEST(MdlWriterTest, CoordinatesTooWideForV2000GoToV3000) {
  auto m = labelledEthanol();
  // With four decimals, 123456.7500 and -10000.5000 each take 11 characters, one more than a V2000
  // coordinate column.
  m->getAtom(3)->setPosition({123456.75, -10000.5, 0.0});
  std::vector<std::string> warnings;
  std::ostringstream wide;
  MDLFormat::instance().write(m.get(), wide,
                              [&](const std::string& text) { warnings.push_back(text); });
  const std::string text = wide.str();
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "Coordinates of ethanol do not fit the V2000 columns; writing V3000."});
  // Six significant digits, the stream default, round 123456.75 to 123457; the precision of 10
  // below keeps it exact.
  EXPECT_NE(text.find("M  V30 4 H 123457 -10000.5 0 0\n"), std::string::npos) << text;
  // The caller's precision carries the digits a wide value needs.
  std::ostringstream precise;
  precise.precision(10);
  MDLFormat::instance().write(m.get(), precise);
  auto back = readOne(precise.str());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getAtom(3)->getPosition().x, 123456.75);
  EXPECT_EQ(back->getAtom(3)->getPosition().y, -10000.5);
  // Values just inside the columns stay V2000.
  m->getAtom(3)->setPosition({99999.9999, -9999.9999, 0.0});
  // Both values fill their ten characters completely, so the columns touch without a blank between
  // them.
  EXPECT_NE(written(MDLFormat::instance(), m.get()).find("\n99999.9999-9999.9999    0.0000 H"),
            std::string::npos);
}

TEST(MdlWriterTest, KeepsRecordsReadableForOddAtoms) {
  Molecule m;
  Atom* carbon = m.addAtom(6);
  carbon->setRadicalElectrons(3);  // a quartet carbyne
  Atom* heavy = m.addAtom(6);
  heavy->setIsotope(40);  // a mass number the isotope table does not know
  heavy->setPosition({1.5, 0, 0});
  // The casts give both list elements one pointer type; without them the braced list would have no
  // common type to deduce.
  for (FileFormat* format : {static_cast<FileFormat*>(&MDLFormat::instance()),
                             static_cast<FileFormat*>(&MDLFormatV3::instance())}) {
    SCOPED_TRACE(format->name);
    const std::string text = written(*format, &m);
    auto back = readOne(text);
    ASSERT_TRUE(back) << text;
    // The MDL radical code ends at 3, a triplet, so three unpaired electrons come back as two,
    // with multiplicity 2 + 1 = 3.
    EXPECT_EQ(back->getAtom(0)->getUnpairedElectrons(), 2);
    EXPECT_EQ(back->getAtom(0)->getMultiplicity(), 3u);
    EXPECT_EQ(back->getAtom(1)->getIsotope(), 40);
  }
  EXPECT_NE(written(MDLFormatV3::instance(), &m).find(" 0 MASS=40\n"), std::string::npos);
}

TEST(MdlWriterTest, ContinuesV3000AtomLinesOnlyPastEightyColumns) {
  Molecule m;
  Atom* atom = m.addAtom(17, -1);
  atom->setIsotope(37);
  atom->setPosition({-1.0 / 3.0, 2.0 / 3.0, 1.0 / 7.0});
  std::ostringstream precise;
  precise.precision(17);
  MDLFormatV3::instance().write(&m, precise);
  const std::string text = precise.str();
  // On one line the atom would take 89 characters: 74 up to the 0 after the coordinates and 15 for
  // the two properties. The trailing hyphen marks the continuation.
  const std::string continued =
      "M  V30 1 Cl -0.33333333333333331 0.66666666666666663 0.14285714285714285 0 -\n"
      "M  V30 MASS=37 CHG=-1\n";
  EXPECT_NE(text.find(continued), std::string::npos) << text;
  auto back = readOne(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getAtom(0)->getIsotope(), 37);
  EXPECT_EQ(back->getAtom(0)->getFormalCharge(), -1);
  // Seventeen significant digits identify a double uniquely, so exact equality is right here.
  EXPECT_EQ(back->getAtom(0)->getPosition().x, -1.0 / 3.0);
  // At default precision the same atom needs just 56 characters and stays on one line.
  EXPECT_NE(written(MDLFormatV3::instance(), &m)
                .find("M  V30 1 Cl -0.333333 0.666667 0.142857 0 MASS=37 CHG=-1\n"),
            std::string::npos);
}

TEST(MdlWriterTest, RoundTripsThroughBothVersions) {
  auto m = labelledEthanol();
  // Atoms 4 and 5 both have two radical electrons and differ only in multiplicity, singlet against
  // triplet, so a reader that restored the electron count alone would fail.
  m->getAtom(4)->setRadicalElectrons(2);
  m->getAtom(4)->setMultiplicity(1);
  m->getAtom(5)->setRadicalElectrons(2);
  m->getAtom(5)->setMultiplicity(3);
  m->getData("note").assign({"two", "lines"});
  for (FileFormat* format : {static_cast<FileFormat*>(&MDLFormat::instance()),
                             static_cast<FileFormat*>(&MDLFormatV3::instance())}) {
    SCOPED_TRACE(format->name);
    auto back = readOne(written(*format, m.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getName(), "ethanol");
    // The counts are asserted first because the loops below use the source molecule's indices on
    // the molecule read back.
    ASSERT_EQ(back->getNumberOfAtoms(), m->getNumberOfAtoms());
    ASSERT_EQ(back->getNumberOfBonds(), m->getNumberOfBonds());
    for (std::size_t i = 0; i < m->getNumberOfAtoms(); ++i) {
      const Atom* a = m->getAtom(i);
      const Atom* b = back->getAtom(i);
      EXPECT_EQ(b->getElement(), a->getElement());
      EXPECT_EQ(b->getFormalCharge(), a->getFormalCharge());
      EXPECT_EQ(b->getIsotope(), a->getIsotope());
      EXPECT_EQ(b->getUnpairedElectrons(), a->getUnpairedElectrons());
      EXPECT_EQ(b->getMultiplicity(), a->getMultiplicity());
      // The tolerance matches the four decimals of the V2000 columns.
      EXPECT_NEAR(distance(b->getPosition(), a->getPosition()), 0.0, 1e-4);
    }
    for (std::size_t k = 0; k < m->getNumberOfBonds(); ++k) {
      // First and second atoms are compared separately, so a bond that comes back with its ends
      // swapped fails.
      EXPECT_EQ(back->getBond(k)->getFirstAtom()->getIndex(),
                m->getBond(k)->getFirstAtom()->getIndex());
      EXPECT_EQ(back->getBond(k)->getSecondAtom()->getIndex(),
                m->getBond(k)->getSecondAtom()->getIndex());
    }
    // Covers the two-line note as two separate values, and the energy as text with all its digits,
    // whatever the coordinate precision.
    EXPECT_EQ(back->getDataItems(), m->getDataItems());
  }
}

}  // namespace
}  // namespace conformer::formats
