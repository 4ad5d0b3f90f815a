/*
 * Checks the LAMMPS data file reader and writer on short texts, most of them held in memory. A
 * text goes through TLammpsData::parse, and either its fields are compared or its ParseError must
 * name the file and line; Create adds the path of the file in front of the cause. The writer tests
 * fill a LammpsDataInput and compare what lammpsDataText returns, and one gives that text back to
 * the parser. Atom types are found through their masses, so the fixture has to fill the element
 * table before a parse.
 */
#include "engines/md/lammps/lammps_data.h"

#include <gtest/gtest.h>

#include <fstream>

#include "cmake/memory_limit.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gro_file.h"
#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/parse_error.h"

namespace lammps {
namespace {

// Adds copper to the shared element table, next to what CellTest puts there.
class LammpsDataTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    // Set after the base SetUp, so that nothing done there to the table can overwrite the entry.
    model::ElementEntries.symbol[29] = "Cu";
    model::ElementEntries.mass[29] = 63.546;
  }
};

// Cut from a write_data file of LAMMPS 29 Sep 2021, atom style charge with integer charges.
constexpr const char* kWriteData =
    R"(LAMMPS data file via write_data, version 29 Sep 2021, timestep = 0

3 atoms
2 atom types

0 20 xlo xhi
-5 5 ylo yhi
0 10 zlo zhi

Masses

1 12.011
2 72

Atoms # charge

1 1 1 0.5 1 2 0 0 0
2 2 -1 1.5 1 2 0 0 0
3 1 0 3 4 5 0 0 0
)";

// The style is taken from the "# charge" comment. The charges here are integers, and in a line
// without that comment a third field with no point is the mark of bond style.
TEST_F(LammpsDataTest, ReadsWriteDataOutput) {
  const TLammpsData d = TLammpsData::parse(kWriteData, "w.data");
  ASSERT_TRUE(d.IsValid());
  EXPECT_EQ(d.sAtomStyle, "charge");
  ASSERT_EQ(d.GetNatom(), 3);
  EXPECT_EQ(d.GetNbond(), 0);
  EXPECT_EQ(d.Atom[0].iType, 6);
  // A mass that fits no element gives a bead, numbered 200 plus the file's type: type 2 of mass 72
  // becomes 202, while 12.011 is found as carbon, 6.
  EXPECT_EQ(d.Atom[1].iType, 202);
  EXPECT_EQ(d.Atom[1].dCharge, -1.0);
  // Positions are shifted so that the box starts at zero: ylo is -5, so y = 1 - (-5) = 6. The cell
  // then needs edge lengths alone.
  EXPECT_EQ(d.Atom[0].vPos, (TVector3{0.5, 6, 2}));
  EXPECT_EQ(d.Cell[0], (TVector3{20, 0, 0}));
  EXPECT_EQ(d.Cell[1], (TVector3{0, 10, 0}));
  EXPECT_EQ(d.Cell[2], (TVector3{0, 0, 10}));
}

std::string withAtomLine(const std::string& atomLine) {
  return "\r\n1 atoms\r\n1 atom types\r\n0 20 xlo xhi\r\n-5 5 ylo yhi\r\n0 10 zlo zhi\r\n\r\n"
         "Masses\r\n\r\n1 12.011\r\n\r\nAtoms\r\n\r\n" +
         atomLine + "\r\n";
}

// Without a comment the number of fields decides: five, or eight with images, is atomic and seven
// is full. Six fits both bond and charge, and there a decimal point in the third field means
// charge. All y values are 5 higher than written, because ylo is -5.
TEST_F(LammpsDataTest, AtomStyleFromFieldsWithoutComment) {
  const struct {
    const char* label;
    const char* line;
    const char* style;
    TVector3 pos;
    double charge;
  } cases[] = {
      {"atomic", "1 1 0.5 1.0 2.0", "atomic", {0.5, 6, 2}, 0},
      {"atomic with images", "1 1 0.5 1.0 2.0 0 1 0", "atomic", {0.5, 6, 2}, 0},
      {"bond: third field without a point", "3 1 1 0.5 1.0 2.0", "bond", {0.5, 6, 2}, 0},
      {"charge: third field with a point", "3 1 0.5 1.0 2.0 3.0", "charge", {1, 7, 3}, 0.5},
      {"full, its charge kept", "1 4 1 -0.3 1.0 2.0 3.0", "full", {1, 7, 3}, -0.3},
      {"unknown layout keeps the atom at zero", "1 1 2 3", "", {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const TLammpsData d = TLammpsData::parse(withAtomLine(c.line), "a.data");
    EXPECT_EQ(d.sAtomStyle, c.style);
    EXPECT_EQ(d.Atom[0].vPos, c.pos);
    EXPECT_EQ(d.Atom[0].dCharge, c.charge);
    // An empty style marks the layout that was not recognised; its atom is kept but gets no
    // element, so its type stays 0.
    EXPECT_EQ(d.Atom[0].iType, *c.style ? 6 : 0);
  }
}

// Counts no file of this size can hold, and that once sized the tables by what they claimed.
const std::string kClaimedAtoms =
    "99999999999 atoms\n1 atom types\n0 1 xlo xhi\n0 1 ylo yhi\n0 1 zlo zhi\n"
    "Masses\n\n1 1\nAtoms\n\n1 1 0 0 0\n";
// 2147483647 is the largest 32-bit int, so unlike the atom count above it reads as a number and
// has to be refused by comparing it with the lines of the file.
const std::string kClaimedTypes =
    "1 atoms\n2147483647 atom types\n0 1 xlo xhi\n0 1 ylo yhi\n0 1 zlo zhi\n"
    "Masses\n\n1 1\nAtoms\n\n1 1 0 0 0\n";

// Both texts are under a dozen lines or so, hence running into the limit could come from the
// claimed counts and not from the data.
TEST_F(LammpsDataTest, ClaimedCountsAreRefusedWithinTwoGigabytes) {
  for (const std::string& text : {kClaimedAtoms, kClaimedTypes}) {
    // The trace shows the first two lines, which hold the claimed count of either text.
    SCOPED_TRACE(text.substr(0, text.find('\n', text.find('\n') + 1)));
    const ::testing::LimitedRun run = ::testing::runWithMemoryLimit(
        std::size_t{2} << 30, [&] { (void)TLammpsData::parse(text, "t.data"); });
    EXPECT_EQ(run.outcome, ::testing::LimitedOutcome::Threw);
    // The prefix tells the parser's own refusal from another exception, such as a failed
    // allocation, which would not name the file.
    EXPECT_EQ(run.message.rfind("t.data:", 0), 0u) << run.message;
  }
}

TEST_F(LammpsDataTest, RefusesIncompleteFilesNamingTheLine) {
  const struct {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      {"no atom count", "1 atom types\n", "t.data:1: expected \"N atoms\""},
      {"no box", "1 atoms\n1 atom types\n", "t.data:2: expected \"xlo xhi\""},
      {"type without mass", withAtomLine("1 2 0.5 1.0 2.0"),
       "t.data:14: expected an atom type from 1 to 1, found 2"},
      {"truncated atoms",
       "2 atoms\n1 atom types\n0 1 xlo xhi\n0 1 ylo yhi\n0 1 zlo zhi\n"
       "Masses\n\n1 1\nAtoms\n\n1 1 0 0 0\n",
       "t.data:11: expected 2 Atoms lines, found 1"},
      {"bonds announced, none given",
       "1 atoms\n1 bonds\n1 atom types\n0 1 xlo xhi\n0 1 ylo yhi\n"
       "0 1 zlo zhi\nMasses\n\n1 1\nAtoms\n\n1 1 0 0 0\n",
       "t.data:12: expected \"Bonds\""},
      {"no atoms, bonds to atom 1",
       "0 atoms\n1 bonds\n1 atom types\n0 1 xlo xhi\n0 1 ylo yhi\n0 1 zlo zhi\n"
       "Masses\n\n1 1\nAtoms\n\nBonds\n\n1 1 1 2\n",
       "t.data:1: expected at least one atom, found 0 atoms"},
      {"atom count past 32 bits", kClaimedAtoms,
       "t.data:1: expected a count, found \"99999999999\""},
      {"more atom types than lines", kClaimedTypes,
       "t.data:2: expected no more atom types than the file has lines, found 2147483647 atom "
       "types"},
      {"bond to an atom not listed",
       "2 atoms\n1 bonds\n1 atom types\n0 1 xlo xhi\n0 1 ylo yhi\n0 1 zlo zhi\n"
       "Masses\n\n1 1\nAtoms\n\n1 1 0 0 0\n2 1 0 0 0\nBonds\n\n1 1 1 9\n",
       "t.data:16: expected an atom id of the Atoms section, found \"9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)TLammpsData::parse(c.text, "t.data");
      // Reached when the parse returns; without it an accepted file would pass the test unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const model::ParseError& e) {
      // rfind from position 0 tests for a prefix, so the message may go on after the expected
      // words.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// One file does not exist and the other stops after its atom count; both must throw the same first
// line with the full path, followed by the cause.
TEST_F(LammpsDataTest, MissingOrBadFileIsReportedNotShown) {
  m_dir.write("bad.data", "LAMMPS data\n\n2 atoms\n");
  for (const char* name : {"none.data", "bad.data"}) {
    SCOPED_TRACE(name);
    try {
      (void)TLammpsData::Create(m_dir.file(name));
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(
          std::string(e.what()).rfind("ERROR: failed to load " + m_dir.file(name) + "\r\n", 0), 0u)
          << e.what();
    }
  }
  // Create leaves showing the error to its caller. The streamed messages[0] is evaluated on
  // failure alone, when the list has an entry.
  EXPECT_TRUE(messages.empty()) << messages[0];
}

// Molecules are numbered from 0 without gaps, in the order of their first atoms. With bonds 2-3
// and 0-3 the group {2, 3} takes the number of atom 0 and atom 1 becomes molecule 1, giving {0, 1,
// 0, 0}. Joining has to renumber the whole group, not just the bonded atom.
TEST_F(LammpsDataTest, DivideMolJoinsBothEndsGroups) {
  const struct {
    const char* label;
    std::vector<int> bonds;  // pairs, from 0
    std::vector<int> molecules;
  } cases[] = {
      {"chain", {0, 1, 1, 2}, {0, 0, 0, 1}},
      {"two bonds to the last atom", {0, 2, 1, 2}, {0, 0, 0, 1}},
      {"no bonds", {}, {0, 1, 2, 3}},
      {"later group joins an earlier one", {2, 3, 0, 3}, {0, 1, 0, 0}},
      {"bond to itself", {1, 1}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TLammpsData d;
    d.Atom.resize(4);
    // Bond is a flat list in which two neighbouring entries make one bond, so its size is twice
    // the bond count.
    d.Bond = c.bonds;
    d.DivideMol();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(d.Atom[i].iMol, c.molecules[i]) << i;
  }
}

TEST_F(LammpsDataTest, BondsByIdentifierAndGroExport) {
  const std::string text =
      "2 atoms\n1 bonds\n2 atom types\n0 10 xlo xhi\n0 10 ylo yhi\n0 10 zlo zhi\n"
      "Masses\n\n1 12.011\n2 15.999\nAtoms # bond\n\n7 1 1 1 1 1\n5 1 2 2 1 1\n"
      "Bonds\n\n1 1 5 7\n";
  TLammpsData d = TLammpsData::parse(text, "b.data");
  // Bonds name atom ids, which need be neither sorted nor consecutive. Id 5 is on the second atom
  // line and id 7 on the first, so the bond 5 7 is stored as the indices 1, 0.
  EXPECT_EQ(d.Bond, (std::vector<int>{1, 0}));
  const std::string gro = m_dir.file("b.gro");
  ASSERT_TRUE(d.SaveGro(gro));
  const gromacs::TGro back = gromacs::readGroFile(gro);
  ASSERT_EQ(back.GetNatom(), 2);
  EXPECT_EQ(back.GroAtom[1].AtomName, "O");
  EXPECT_EQ(back.GroAtom[1].ResidueNum, "1");
  // x = 2 comes back as 2, so the .gro writer and reader agree on the length unit.
  EXPECT_NEAR(back.GroAtom[1].Pos.x, 2, 1e-9);
}

// Two copper atoms in a cubic box, with withBonds and atomStyle left at their defaults; the second
// atom lies at half the edge, 3.61 / 2 = 1.805.
LammpsDataInput metalInput() {
  LammpsDataInput in;
  in.typeLabels = {"Cu"};
  in.typeMasses = {63.546};
  in.atoms = {{1, 1, 0, {0, 0, 0}}, {1, 1, 0, {1.805, 1.805, 0}}};
  in.lo = {0, 0, 0};
  in.hi = {3.61, 3.61, 3.61};
  return in;
}

// Compared as a whole, since column widths, trailing blanks and CR LF are part of the format kept
// here. The mass shows 15 decimals, at which the double nearest to 63.546 prints as
// 63.545999999999999.
TEST_F(LammpsDataTest, WritesMetalAtomicFile) {
  EXPECT_EQ(lammpsDataText(metalInput()),
            "\r\n"
            "         2 atoms    \r\n"
            "\r\n"
            "         1 atom types    \r\n"
            "\r\n"
            "        0.000000000000000         3.610000000000000 xlo xhi\r\n"
            "        0.000000000000000         3.610000000000000 ylo yhi\r\n"
            "        0.000000000000000         3.610000000000000 zlo zhi\r\n"
            "\r\n"
            "Masses\r\n"
            "\r\n"
            "    1        63.545999999999999 # Cu   \r\n"
            "\r\n"
            "Atoms\r\n"
            "\r\n"
            "       1     1         0.000000000000000         0.000000000000000         "
            "0.000000000000000\r\n"
            "       2     1         1.805000000000000         1.805000000000000         "
            "0.000000000000000\r\n"
            "\r\n");
}

TEST_F(LammpsDataTest, WritesLjBondFileWithTiltLine) {
  LammpsDataInput in;
  in.withBonds = true;
  in.atomStyle = "bond";
  in.typeLabels = {"CGA", "CGB"};
  in.typeMasses = {72, 72};
  // One entry per pair in the order 1-1, 1-2, 2-2, which the writer numbers as it goes; another
  // order would give the coefficients to the wrong pair.
  in.pairCoeffs = {"25.0 4.5 1.0", "30.0 4.5 1.0", "25.0 4.5 1.0"};
  in.bondCoeff = "4.0 0.0";
  in.atoms = {{1, 1, 0, {0, 0, 0}}, {2, 1, 0, {1, 0, 0}}};
  in.bonds = {{1, 2}};
  in.hi = {2, 2, 2};
  in.tilt = true;
  in.xy = 1.5;
  const std::string text = lammpsDataText(in);
  for (const char* expected :
       {"         2 atoms    \r\n         1 bonds    \r\n", "         1 bond types    \r\n",
        "        1.500000000000000         0.000000000000000         0.000000000000000 xy xz "
        "yz\r\n",
        "PairIJ Coeffs\r\n\r\n    1     1 25.0 4.5 1.0\r\n    1     2 30.0 4.5 1.0\r\n"
        "    2     2 25.0 4.5 1.0\r\n\r\nBond Coeffs\r\n\r\n    1 4.0 0.0\r\n\r\n",
        "       2        1     2         1.000000000000000",
        "Bonds\r\n\r\n       1        1        1        2\r\n\r\n"}) {
    SCOPED_TRACE(expected);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
  // Our own file reads back: one molecule, types through the masses (no element within 0.1 of 72,
  // so beads 201 and 202).
  TLammpsData d = TLammpsData::parse(text, "lj.data");
  // The molecule numbers checked below come from the bonds, so the grouping has to run first.
  d.DivideMol();
  EXPECT_EQ(d.sAtomStyle, "bond");
  EXPECT_EQ(d.Atom[1].iType, 202);
  // The input and the file count atoms from 1, the parsed bonds from 0.
  EXPECT_EQ(d.Bond, (std::vector<int>{0, 1}));
  EXPECT_EQ(d.Atom[1].iMol, 0);
}

TEST_F(LammpsDataTest, NoTiltLineForCuboidAndNoBondSectionsForMetal) {
  LammpsDataInput in = metalInput();
  // Bonds are given but withBonds stays off, so the flag and not the list decides whether the bond
  // sections are written.
  in.bonds = {{1, 2}};
  const std::string text = lammpsDataText(in);
  for (const char* absent : {"xy xz yz", "bonds", "bond types", "Bonds", "PairIJ", "Bond Coeffs"}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(text.find(absent), std::string::npos);
  }
}

}  // namespace
}  // namespace lammps
