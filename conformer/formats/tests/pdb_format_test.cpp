/*
 * Exercises the reading, writing and detection of PDB text by the shared FormatPDB instance. Input
 * comes from a fixture file or from lines composed to fixed columns, and readAll gathers the
 * molecules and the warnings for the checks. Positions in a line carry the meaning, so the
 * composed lines must keep their widths exactly. Besides atoms, the tests cover figures taken from
 * the header, which end up as named data items of the molecule.
 */
#include "conformer/formats/pdb_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"
#include "model/number_text.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

struct PdbReading {
  std::vector<std::unique_ptr<Molecule>> molecules;  // up to and including the first null
  std::vector<std::string> messages;
};
// Stops at the first null, be it a fault or the end of the input, so nothing after a faulty record
// is read. The limit of ten reads keeps a reader that makes no headway from looping forever.
PdbReading readAll(std::istream& in) {
  PdbReading result;
  FormatPDB& format = FormatPDB::instance();
  const WarningSink sink = [&result](const std::string& m) { result.messages.push_back(m); };
  for (int guard = 0; guard < 10; ++guard) {
    result.molecules.push_back(format.read(in, sink));
    if (!result.molecules.back()) break;
  }
  return result;
}
PdbReading readPdbText(const std::string& text) {
  std::istringstream in(text);
  return readAll(in);
}

// An atom record with the given alternate location, element and charge columns.
std::string atomLine(int serial, char location, double x, const std::string& element,
                     const std::string& charge) {
  // The number is right-aligned in five columns, so 1 becomes four blanks and a 1. It must have at
  // most five characters, as the unsigned difference would wrap round for a longer one.
  std::string number = std::to_string(serial);
  number.insert(0, 5 - number.size(), ' ');
  // The widths put the alternate location in column 17, x in columns 31 to 38, the element in 77
  // and 78 and the charge in 79 and 80. The element must therefore be given with two characters,
  // such as " C".
  return "HETATM" + number + "  X  " + location + "UNK A   1    " + ::model::printfFixed(x, 3, 8) +
         "   0.000   0.000  1.00  0.00          " + element + charge;
}

TEST(PdbFormatTest, ReadsAtomsHeaderFiguresAndTheFirstAlternative) {
  std::ifstream file(std::string(QV_TEST_DATA_DIR) + "/ions_water.pdb", std::ios::binary);
  ASSERT_TRUE(file) << "fixture missing";
  const PdbReading r = readAll(file);
  // One molecule and the null that ends the reading.
  ASSERT_EQ(r.molecules.size(), 2u);
  ASSERT_TRUE(r.molecules[0]);
  EXPECT_TRUE(r.messages.empty());
  const Molecule& m = *r.molecules[0];
  EXPECT_EQ(m.getName(), "1ABC");
  ASSERT_EQ(m.getNumberOfAtoms(), 11u);  // the iron at location B is left out
  EXPECT_EQ(m.getNumberOfBonds(), 6u);
  EXPECT_EQ(m.getAtom(0)->getName(), "O1");
  // An atom's name here is its element symbol followed by its number counted from 1, so atom 8 is
  // Fe9. The atom of element 0 has no symbol to show, and its name is just 11.
  EXPECT_EQ(m.getAtom(8)->getName(), "Fe9");
  EXPECT_DOUBLE_EQ(m.getAtom(8)->getPosition().x, 20.0);
  EXPECT_EQ(m.getAtom(8)->getFormalCharge(), 2);
  EXPECT_EQ(m.getAtom(9)->getName(), "Cl10");
  EXPECT_EQ(m.getAtom(9)->getFormalCharge(), -1);
  EXPECT_EQ(m.getAtom(10)->getElement(), 0);
  EXPECT_EQ(m.getAtom(10)->getName(), "11");
  EXPECT_EQ(m.getAtom(3)->getFormalCharge(), 1);
  // The iron's 2, the chloride's -1 and the 1 on atom 3 make 2, so the remaining atoms must add
  // nothing.
  EXPECT_EQ(m.getFormalCharge(), 2);
  const auto& data = m.getDataItems();
  // The figure is stored as text with up to 17 significant digits, which is why 0.23 shows its
  // binary rounding while 1.8 does not.
  EXPECT_EQ(data.at("Rfree"), std::vector<std::string>{"0.23000000000000001"});
  EXPECT_EQ(data.at("resolution"), std::vector<std::string>{"1.8"});
  // P 21 21 21: four operators.
  const double dpi =
      2.2 * std::sqrt(11.0) * std::cbrt(40.0 * 50 * 60 / 4) * std::pow(12000.0, -5.0 / 6.0) * 0.23;
  // The expected value, about 0.0208, takes the 11 atoms read, the cell volume 120000 shared among
  // four operators (30000), 12000 reflections and the free R value 0.23.
  ASSERT_EQ(data.at("DPI(Goto)").size(), 1u);
  EXPECT_NEAR(std::stod(data.at("DPI(Goto)")[0]), dpi, 1e-12);
}

TEST(PdbFormatTest, ReadsChargeColumnsAndElementCases) {
  struct Case {
    const char* label;
    std::string element, charge;
    int expectedElement, expectedCharge;
  };
  // A charge counts only as a digit followed by a sign. A lone digit, whether a blank or the end
  // of the line follows, and a sign before the digit give 0 without failing the read. A blank
  // element gives a dummy atom, element 0.
  const Case cases[] = {
      {"two minus", "AR", "2-", 18, -2},      {"two plus", "AR", "2+", 18, 2},
      {"digit and blank", "AR", "2 ", 18, 0}, {"digit at the line end", "AR", "2", 18, 0},
      {"sign first", "AR", "-2", 18, 0},      {"lower-case element", "Ar", "  ", 18, 0},
      {"blank element", "  ", "  ", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PdbReading r = readPdbText(atomLine(1, ' ', 1.0, c.element, c.charge) + "\n");
    ASSERT_TRUE(r.molecules[0]);
    EXPECT_EQ(r.molecules[0]->getAtom(0)->getElement(), c.expectedElement);
    EXPECT_EQ(r.molecules[0]->getAtom(0)->getFormalCharge(), c.expectedCharge);
  }
}

TEST(PdbFormatTest, ReportsTruncatedRecordsAndBadNumbersWithTheLine) {
  const std::string good = atomLine(1, ' ', 0.0, " C", "  ");
  struct Case {
    const char* label;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"short atom line", "HEADER" + std::string(60, ' ') + "\n" + good.substr(0, 70) + "\n",
       "Exception while parsing PDB file on line 2:\n    : Line is truncated."},
      {"short header", "HEADER    short\n",
       "Exception while parsing PDB file on line 1:\n: Line is truncated."},
      {"short cell", good + "\nCRYST1   40.000\n",
       "Exception while parsing PDB file on line 2:\n: Line is truncated."},
      {"operator list cut off", "REMARK 290      SYMOP   SYMMETRY\n",
       "Exception while parsing PDB file on line 1:\n: File is truncated."},
      {"coordinate that is no number", atomLine(1, ' ', 0.0, " C", "  ").replace(30, 8, "    x.yz"),
       "Exception while parsing PDB file on line 1:\n: bad lexical cast: source type value could "
       "not be interpreted as target"},
      {"infinite coordinate", atomLine(1, ' ', 0.0, " C", "  ").replace(30, 8, "     inf"),
       "Exception while parsing PDB file on line 1:\n: bad lexical cast: source type value could "
       "not be interpreted as target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PdbReading r = readPdbText(c.text);
    // One message and a null in first place: a fault gives up the whole molecule, even when sound
    // atom lines came before it.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], c.message);
    EXPECT_EQ(r.molecules[0], nullptr);
  }
}

TEST(PdbFormatTest, ReadsOneMoleculePerModel) {
  const std::string text = "MODEL        1\n" + atomLine(1, ' ', 0.0, " C", "  ") + "\n" +
                           atomLine(2, ' ', 1.5, " C", "  ") + "\nENDMDL\nMODEL        2\n" +
                           atomLine(1, ' ', 0.1, " C", "  ") + "\n" +
                           atomLine(2, ' ', 1.6, " C", "  ") + "\nENDMDL\nEND\n";
  const PdbReading r = readPdbText(text);
  // Two models and the closing null.
  ASSERT_EQ(r.molecules.size(), 3u);
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(r.molecules[k]);
    EXPECT_EQ(r.molecules[k]->getNumberOfAtoms(), 2u);
    // The text has no CONECT lines, so the bond between the two carbons comes from their distance
    // of 1.5.
    EXPECT_EQ(r.molecules[k]->getNumberOfBonds(), 1u);
  }
  // The second molecule has the coordinates of its own model, 0.1 and not the 0.0 of the first.
  EXPECT_DOUBLE_EQ(r.molecules[1]->getAtom(0)->getPosition().x, 0.1);
}

TEST(PdbFormatTest, HeaderFiguresWithoutOperatorsOrWithAShortListLine) {
  const std::string atoms = atomLine(1, ' ', 0.0, "AR", "  ") + "\n";
  const std::string statistics =
      "REMARK   3   R VALUE            (WORKING SET) : 0.200\n"
      "REMARK   3   FREE R VALUE                     : NULL\n"
      "REMARK   3   NUMBER OF REFLECTIONS             : 1000\n"
      "REMARK   3   RESOLUTION RANGE HIGH (ANGSTROMS) : 2.00\n"
      "CRYST1   10.000   10.000   10.000  90.00  90.00  90.00 P 1           1          \n";
  // The free R value is NULL, so no Rfree item is stored, and without an operator list there is no
  // DPI either. The resolution needs neither and is kept.
  const PdbReading none = readPdbText(statistics + atoms);
  ASSERT_TRUE(none.molecules[0]);
  EXPECT_FALSE(none.molecules[0]->hasData("Rfree"));
  EXPECT_TRUE(none.molecules[0]->hasData("resolution"));
  EXPECT_FALSE(none.molecules[0]->hasData("DPI(Goto)"));
  // A line shorter than ten characters ends the operator list instead of the read.
  const PdbReading shortLine = readPdbText(statistics +
                                           "REMARK 290      SYMOP   SYMMETRY\n"
                                           "REMARK 290     NNNMMM   OPERATOR\n"
                                           "REMARK 290       1555   X,Y,Z\n"
                                           "REMARK\n" +
                                           atoms);
  ASSERT_TRUE(shortLine.molecules[0]);
  EXPECT_TRUE(shortLine.messages.empty());
  ASSERT_TRUE(shortLine.molecules[0]->hasData("DPI(Goto)"));
  // With no free R value the working one, 0.200, is used. One atom and one operator leave their
  // factors at 1, the cell volume is 1000 and there are 1000 reflections, so the result is about
  // 0.0139.
  const double dpi = 2.2 * std::cbrt(1000.0) * std::pow(1000.0, -5.0 / 6.0) * 0.2;
  EXPECT_NEAR(std::stod(shortLine.molecules[0]->getData("DPI(Goto)")[0]), dpi, 1e-12);
}

TEST(PdbFormatTest, WritesHetatmConectMasterAndEndLines) {
  Molecule m;
  // The name has 64 characters, of which the COMPND line keeps the first 59.
  m.setName(std::string(60, 'n') + "tail");
  // Phosphorus gets five neighbours because a CONECT line holds four: the fifth has to open a
  // second line for atom 1. Each fluorine then lists the phosphorus in turn.
  Atom* p = m.addAtom(15);
  const double spots[5][3] = {{1.6, 0, 0}, {-1.6, 0, 0}, {0, 1.6, 0}, {0, -1.6, 0}, {0, 0, 1.6}};
  for (const auto& s : spots) {
    Atom* f = m.addAtom(9);
    f->setPosition({s[0], s[1], s[2]});
    m.addBond(p, f, SINGLEBOND);
  }
  m.getAtom(1)->setFormalCharge(-1);
  m.getAtom(2)->setFormalCharge(12);
  Atom* lone = m.addAtom(26, 2);
  // The coordinates show the rounding to three decimals: -12.3456 becomes -12.346 and 0.0005
  // becomes 0.001. The iron has no bonds and so gets no CONECT line.
  lone->setPosition({-12.3456, 100.0, 0.0005});
  std::ostringstream out;
  FormatPDB::instance().write(&m, out);
  EXPECT_EQ(
      out.str(),
      "COMPND    " + std::string(59, 'n') +
          "\n"
          "HETATM    1    P UNK A   1       0.000   0.000   0.000  1.00  0.00           P  \n"
          "HETATM    2    F UNK A   1       1.600   0.000   0.000  1.00  0.00           F1-\n"
          "HETATM    3    F UNK A   1      -1.600   0.000   0.000  1.00  0.00           F12+\n"
          "HETATM    4    F UNK A   1       0.000   1.600   0.000  1.00  0.00           F  \n"
          "HETATM    5    F UNK A   1       0.000  -1.600   0.000  1.00  0.00           F  \n"
          "HETATM    6    F UNK A   1       0.000   0.000   1.600  1.00  0.00           F  \n"
          "HETATM    7   FE UNK A   1     -12.346 100.000   0.001  1.00  0.00          FE2+\n"
          "CONECT    1    2    3    4    5\n"
          "CONECT    1    6\n"
          "CONECT    2    1\n"
          "CONECT    3    1\n"
          "CONECT    4    1\n"
          "CONECT    5    1\n"
          "CONECT    6    1\n"
          "MASTER        0    0    0    0    0    0    0    0    7    0    5\n"
          "END    \n");
  // The charges come back, also through the perception, which keeps charges it was given.
  const PdbReading r = readPdbText(out.str());
  ASSERT_TRUE(r.molecules[0]);
  EXPECT_EQ(r.molecules[0]->getAtom(1)->getFormalCharge(), -1);
  EXPECT_EQ(r.molecules[0]->getAtom(6)->getFormalCharge(), 2);
  std::ostringstream failed;
  failed.setstate(std::ios_base::failbit);
  FormatPDB::instance().write(&m, failed);
  // A null molecule must write nothing. The search starts at position 1 to pass over the COMPND
  // that opens the text, so a hit would mean a second record had been added.
  FormatPDB::instance().write(nullptr, out);
  EXPECT_EQ(out.str().find("COMPND", 1), std::string::npos);
}

TEST(PdbFormatTest, DetectsAtomAndHeaderLinesAndLeavesThePosition) {
  struct Case {
    const char* label;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"atom record", "REMARK\natom      1\n", true},
      {"hetatm record", "HETATM", true},
      {"full header", "HEADER" + std::string(60, ' ') + "\n", true},
      {"short header", "HEADER    x\n", false},
      {"xyz record", "1\nm\nC 0 0 0\n", false},
      {"atom record past line 500", std::string(500, '\n') + "ATOM\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.text);
    EXPECT_EQ(FormatPDB::instance().detect(in), c.accepted);
    // Some of these texts are read to their end, and tellg gives -1 on a failed stream, so detect
    // has to restore the stream's state as well as its position.
    EXPECT_EQ(in.tellg(), 0);
  }
}

}  // namespace
}  // namespace conformer::formats
