// The main program reads vorlune's SD output with its own reader (a separate subsystem):
// the records vorlune writes must read there with the same atoms, bonds and charges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/mol2_format.h"
#include "conformer/formats/tests/mdl_test_molecules.h"
#include "fileio/forms/process_tables.h"
#include "fileio/mol2_format.h"
#include "fileio/sdf_format.h"
#include "model/atom_param.h"
#include "model/parse_error.h"
#include "model/read_input.h"
#include "molfile/sybyl_types.h"
#include "molfile/tests/typed_atoms_record.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

TEST(MainProgramReadingTest, ReadsTheRecordsWeWrite) {
  auto ethanol = testing::labelledEthanol();
  auto second = testing::labelledEthanol();
  second->setName("second");
  second->getAtom(2)->setFormalCharge(0);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("qv_main_reading_" + std::to_string(::getpid()) + ".sdf");
  {
    std::ofstream out(file, std::ios::binary);
    MDLFormat::instance().write(ethanol.get(), out);
    MDLFormat::instance().write(second.get(), out);
  }
  const auto records = fileio::readSdfFile(file.string());
  std::filesystem::remove(file);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].title, "ethanol");
  EXPECT_EQ(records[1].title, "second");
  ASSERT_EQ(records[0].atoms.size(), ethanol->getNumberOfAtoms());
  ASSERT_EQ(records[0].bonds.size(), ethanol->getNumberOfBonds());
  for (std::size_t i = 0; i < ethanol->getNumberOfAtoms(); ++i) {
    const Coordinate& p = ethanol->getAtom(i)->getPosition();
    EXPECT_NEAR(records[0].atoms[i].x, p.x, 1e-4);
    EXPECT_NEAR(records[0].atoms[i].z, p.z, 1e-4);
    EXPECT_EQ(records[0].atoms[i].formalCharge, ethanol->getAtom(i)->getFormalCharge());
  }
  EXPECT_EQ(records[0].bonds[1].atom1, 2);
  EXPECT_EQ(records[0].bonds[1].atom2, 3);
  EXPECT_EQ(records[1].atoms[2].formalCharge, 0);
}

std::filesystem::path writeFile(const std::string& name, const std::string& text) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("qv_main_reading_" + std::to_string(::getpid()) + "_" + name + ".sdf");
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

const char* const kCharged =
    "charged\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 N   0  3  0  0  0  0  0  0  0  0  0  0\n"
    "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.0000    0.5000   -0.2500 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0  0  0  0\n  2  3  2  0  0  0  0\n";

// One SD or mol text read by the main program's reader and by vorlune's format: the same
// atoms, bonds and charges from both, the isotopes and data items vorlune keeps, and a bad
// record refused by both (the main program naming its line, vorlune going on past it).
TEST(MainProgramReadingTest, BothReadersTakeTheSameRecords) {
  const std::string v3000 =
      "v3\n  test\n\n  0  0  0  0  0  0  0  0  0 0 999 V3000\nM  V30 BEGIN CTAB\n"
      "M  V30 COUNTS 3 2 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 N 0 0 0 0 CHG=1\n"
      "M  V30 2 C 1 0 0 0 MASS=13\nM  V30 3 O 2 0.5 -\nM  V30 -0.25 0\nM  V30 END ATOM\n"
      "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 2 2 3\nM  V30 END BOND\nM  V30 END CTAB\n"
      "M  END\n";
  const std::string good = std::string(kCharged) + "M  END\n$$$$\n";
  struct Case {
    const char* label;
    std::string text;
    std::vector<int> charges;   // formal charge of each atom; empty for a refused record
    std::vector<int> isotopes;  // as vorlune keeps them, -1 for none
    const char* dataKey;        // a data item vorlune keeps, "" for none
    const char* dataValue;
    int faultLine;        // the line the main program's refusal names
    const char* warning;  // vorlune's reason
  };
  const Case cases[] = {
      // The atom block's charge code 3 is +1.
      {"V2000 charge code", good, {1, 0, 0}, {-1, -1, -1}, "", "", 0, ""},
      // The first "M  CHG" supersedes every charge of the atom block.
      {"M  CHG",
       std::string(kCharged) + "M  CHG  2   2   1   3  -1\nM  END\n$$$$\n",
       {0, 1, -1},
       {-1, -1, -1},
       "",
       "",
       0,
       ""},
      {"M  ISO and data items",
       std::string(kCharged) +
           "M  ISO  1   2  13\nM  END\n> <E>\n1.5\n\n>  <name> (1)\nb\nc\n\n$$$$\n",
       {1, 0, 0},
       {-1, 13, -1},
       "name",
       "c",
       0,
       ""},
      // A "$$$$" right after the last value ends the record all the same.
      {"data item without its blank line",
       std::string(kCharged) + "M  END\n> <E>\n2.5\n$$$$\n",
       {1, 0, 0},
       {-1, -1, -1},
       "E",
       "2.5",
       0,
       ""},
      // A continued line carries the third atom's z coordinate.
      {"V3000", v3000 + "> <E>\n1.5\n\n$$$$\n", {1, 0, 0}, {-1, 13, -1}, "E", "1.5", 0, ""},
      {"bad counts line",
       "bad\n\n\nxx  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n" + good,
       {},
       {},
       "",
       "",
       4,
       "bad: Failed to parse the number of atoms."},
      {"truncated record",
       "cut\n\n\n  2  0  0  0  0  0  0  0  0  0999 V2000\n"
       "    0.0000    0.0000    0.0000 C   0  0\n",
       {},
       {},
       "",
       "",
       5,
       "cut: Unexpected end of file."},
      {"bond to atom 9",
       std::string(kCharged).replace(std::string(kCharged).find("  2  3  2"), 9, "  2  9  2") +
           "M  END\n$$$$\n" + good,
       {},
       {},
       "",
       "",
       9,
       "charged: Second bond member atom index out of bounds for bond n:o 2"},
      {"charge of atom 7",
       std::string(kCharged) + "M  CHG  1   7   1\nM  END\n$$$$\n" + good,
       {},
       {},
       "",
       "",
       10,
       "charged: Invalid atom index '7' in charge property block."},
      {"V3000 table shorter than its counts",
       std::string(v3000).replace(v3000.find("COUNTS 3"), 8, "COUNTS 4") + "$$$$\n" + good,
       {},
       {},
       "",
       "",
       18,
       "v3: the counts line announces 4 atoms and 2 bonds, the table gives 3 and 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::filesystem::path file = writeFile("doors", c.text);
    std::vector<fileio::MoleculeData> records;
    int faultLine = 0;
    try {
      records = fileio::readSdfFile(file.string());
    } catch (const ::model::ParseError& e) {
      faultLine = e.line();
    }
    std::filesystem::remove(file);
    std::istringstream in(c.text);
    std::string warning;
    const auto warn = [&warning](const std::string& text) { warning += text; };
    std::unique_ptr<Molecule> read = MDLFormat::instance().read(in, warn);
    if (c.charges.empty()) {
      EXPECT_EQ(faultLine, c.faultLine);
      EXPECT_FALSE(read);
      EXPECT_EQ(warning, "Error while parsing SDF file:\n" + std::string(c.warning));
      // The stream goes on with the record after the bad one.
      if (c.text.find("$$$$") != std::string::npos) {
        read = MDLFormat::instance().read(in, warn);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getName(), "charged");
      }
      continue;
    }
    EXPECT_EQ(warning, "");
    ASSERT_EQ(records.size(), 1u);
    ASSERT_NE(read, nullptr);
    const fileio::MoleculeData& m = records[0];
    ASSERT_EQ(m.atoms.size(), c.charges.size());
    ASSERT_EQ(read->getNumberOfAtoms(), c.charges.size());
    const int elements[] = {7, 6, 8};
    const char* const symbols[] = {"N", "C", "O"};
    const double x[] = {0, 1, 2}, y[] = {0, 0, 0.5}, z[] = {0, 0, -0.25};
    for (std::size_t i = 0; i < c.charges.size(); ++i) {
      const Atom* atom = read->getAtom(i);
      // The main program names the elements by the store's table, which is not loaded here.
      EXPECT_EQ(m.atoms[i].symbol, symbols[i]);
      EXPECT_EQ(atom->getElement(), elements[i]);
      EXPECT_EQ(m.atoms[i].formalCharge, c.charges[i]);
      EXPECT_EQ(atom->getFormalCharge(), c.charges[i]);
      EXPECT_EQ(atom->getIsotope(), c.isotopes[i]);
      EXPECT_DOUBLE_EQ(m.atoms[i].x, x[i]);
      EXPECT_DOUBLE_EQ(atom->getPosition().y, y[i]);
      EXPECT_DOUBLE_EQ(m.atoms[i].z, z[i]);
      EXPECT_DOUBLE_EQ(atom->getPosition().z, z[i]);
    }
    ASSERT_EQ(m.bonds.size(), 2u);
    ASSERT_EQ(read->getNumberOfBonds(), 2u);
    for (std::size_t j = 0; j < 2; ++j) {
      const Bond* b = read->getBond(j);
      EXPECT_EQ(m.bonds[j].atom1, static_cast<int>(j) + 1);
      EXPECT_EQ(m.bonds[j].atom2, static_cast<int>(j) + 2);
      EXPECT_EQ(b->getFirstAtom()->getIndex(), j);
      EXPECT_EQ(b->getSecondAtom()->getIndex(), j + 1);
      EXPECT_EQ(m.bonds[j].type, static_cast<int>(j) + 1);
      EXPECT_EQ(b->getType(), static_cast<int>(j) + 1);
    }
    if (*c.dataKey) {
      const auto& items = read->getDataItems();
      const auto item = items.find(c.dataKey);
      ASSERT_NE(item, items.end());
      EXPECT_EQ(item->second.back(), c.dataValue);
    }
  }
}

// Every spelling of every SYBYL type read by the main program's reader, with the shipped element
// table, and by vorlune's format: both give the type's element. A dummy, lone-pair or query type
// (Du, Du.C, LP, Any, Hal, Het, Hev) names none: the main program takes the atom's name
// ("Cl1" as chlorine, a name of no element as 0), vorlune its dummy atom.
TEST(MainProgramReadingTest, BothReadersTakeTheElementOfEveryType) {
  const ::model::ElementTableEntries saved = ::model::ElementEntries;
  ::model::TAtomParam shipped = ::model::TAtomParam::Create();
  shipped.ReadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", 0);
  ::model::ElementEntries.symbol = shipped.m_element;
  ::model::ElementEntries.count = shipped.m_count;
  ::model::ElementEntries.atomCount = shipped.m_count;
  ASSERT_EQ(::model::ElementIndexOf("Cl"), 17);
  struct Case {
    std::string type, name;
    int main, vorlune;
  };
  std::vector<Case> cases;
  for (const molfile::SybylType& row : molfile::sybylTypes())
    for (const std::string& type : molfile::sybylTypeNames(row))
      for (const char* name : {"Cl1", "Q7"})
        cases.push_back(
            {type, name, row.element == 0 && name[0] == 'C' ? 17 : row.element, row.element});
  std::vector<molfile::testing::TypedAtom> atoms;
  for (const Case& c : cases) atoms.push_back({c.type, c.name});
  const std::string text = molfile::testing::typedAtomsRecord(atoms);
  const fileio::MoleculeData m = fileio::readMol2File(::model::ReadInput::ofText("in.mol2", text));
  std::istringstream in(text);
  std::string warning;
  const std::unique_ptr<Molecule> own =
      Mol2Format::instance().read(in, [&warning](const std::string& said) { warning += said; });
  ::model::ElementEntries = saved;
  EXPECT_EQ(warning, "");
  ASSERT_EQ(m.atoms.size(), cases.size());
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(own->getNumberOfAtoms(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].type + " named " + cases[i].name);
    EXPECT_EQ(m.atoms[i].element, cases[i].main);
    EXPECT_EQ(own->getAtom(i)->getElement(), cases[i].vorlune);
  }
}

// A water molecule's MOL2 record, each of its texts replaceable: the charge type, the atom lines,
// the bond lines and what follows them.
struct WaterRecord {
  std::string header = "@<TRIPOS>MOLECULE\nwater\n3 2 1 0 0\nSMALL\nUSER_CHARGES\n";
  std::string atoms =
      "@<TRIPOS>ATOM\n1 O1 0 0 0.1173 O.3 1 WAT -0.8\n2 H1 0 0.7572 -0.4692 H 1 WAT 0.4\n"
      "3 H2 0 -0.7572 -0.4692 H 1 WAT 0.4\n";
  std::string bonds = "@<TRIPOS>BOND\n1 1 2 1\n2 1 3 1\n";
  std::string rest;
  WaterRecord& with(std::string WaterRecord::*field, const std::string& from,
                    const std::string& to) {
    std::string& text = this->*field;
    text.replace(text.find(from), from.size(), to);
    return *this;
  }
  std::string text() const { return header + atoms + bonds + rest; }
};

// One MOL2 text read by the main program's reader and by vorlune's format: what each takes of
// the atoms, bonds and charges (the two programs' own policies where the format leaves it to
// them: "un" bonds, bond types it does not name, NO_CHARGES, charges that do not read, types
// of no element), and a bad record refused by both at the same line, vorlune going on with the
// record after it.
TEST(MainProgramReadingTest, BothReadersTakeTheSameMol2Records) {
  const std::string next =
      "@<TRIPOS>MOLECULE\nnext\n1 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 Ne 0 0 0 Ne\n";
  using Bonds = std::vector<std::array<int, 3>>;  // atom, atom, type
  // What one program takes of a record; no title for a record it refuses.
  struct Reading {
    std::string title;
    std::vector<double> charges;
    Bonds bonds;
    std::vector<int> formalCharges;
  };
  const std::vector<double> given = {-0.8, 0.4, 0.4}, none = {0, 0, 0};
  const Bonds water = {{1, 2, 1}, {1, 3, 1}}, unknown = {{1, 2, 1}, {1, 3, 5}};
  const std::vector<int> neutral = {0, 0, 0}, plain = {-1, -1, -1}, waterElements = {8, 1, 1};
  const Reading read = {"water", given, water, neutral}, refused;
  const std::string head = "Exception while parsing MOL2 file: water: ";
  struct Case {
    const char* label;
    std::string text;
    int mainFault;  // the line the main program refuses; 0 when it reads the record
    Reading main, vorlune;
    std::vector<int> isotopes, elements;  // as vorlune reads them
    std::string warning;                  // what vorlune says
  };
  const Case cases[] = {
      {"as written", WaterRecord().text(), 0, read, read, plain, waterElements, ""},
      // '#' in the first column opens a comment line anywhere; a line ending in '\' goes on.
      {"comment and continued lines",
       "# written by hand\n" + WaterRecord()
                                   .with(&WaterRecord::atoms, "2 H1", "# the hydrogens\n2 H1")
                                   .with(&WaterRecord::bonds, "2 1 3 1", "# last\n2 1 \\\n3 1")
                                   .text(),
       0, read, read, plain, waterElements, ""},
      {"short headers, bonds before atoms",
       "@MOLECULE\nwater\n3 2\nSMALL\nUSER_CHARGES\n" +
           WaterRecord().with(&WaterRecord::bonds, "@<TRIPOS>BOND", "@BOND").bonds +
           WaterRecord().with(&WaterRecord::atoms, "@<TRIPOS>ATOM", "@ATOM").atoms,
       0, read, read, plain, waterElements, ""},
      // An atom section before the header does not belong to the record.
      {"a section before the header", "@<TRIPOS>ATOM\n1 N1 0 0 0 N.3\n" + WaterRecord().text(), 0,
       read, read, plain, waterElements, ""},
      // The bond count may be left out: a molecule without bonds (of neon atoms, which no bond
      // would charge).
      {"no bond count",
       "@<TRIPOS>MOLECULE\nwater\n3\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n1 Ne 0 0 0 Ne 1 X -0.8\n"
       "2 Ne 0 0.7572 0 Ne 1 X 0.4\n3 Ne 0 1 0 Ne 1 X 0.4\n",
       0,
       {"water", given, {}, neutral},
       {"water", given, {}, neutral},
       plain,
       {10, 10, 10},
       ""},
      {"no name",
       WaterRecord().with(&WaterRecord::header, "water", "****").text(),
       0,
       {"****", given, water, neutral},
       {"UNTITLED", given, water, neutral},
       plain,
       waterElements,
       ""},
      {"attributes",
       WaterRecord()
               .with(&WaterRecord::header, "3 2", "2 1")
               .with(&WaterRecord::atoms, "-0.8", "-1.4")
               .with(&WaterRecord::atoms, "3 H2 0 -0.7572 -0.4692 H 1 WAT 0.4\n", "")
               .with(&WaterRecord::bonds, "2 1 3 1\n", "")
               .text() +
           "@<TRIPOS>UNITY_ATOM_ATTR\n1 2\ncharge -1\nI 18\n2 1\nI 2\n",
       0,
       {"water", {-1.4, 0.4}, {{1, 2, 1}}, {-1, 0}},
       {"water", {-1.4, 0.4}, {{1, 2, 1}}, {-1, 0}},
       {18, 2},
       {8, 1},
       ""},
      // An unknown bond: no order for the main program, single for vorlune.
      {"un bond",
       WaterRecord().with(&WaterRecord::bonds, "2 1 3 1", "2 1 3 un").text(),
       0,
       {"water", given, unknown, neutral},
       read,
       plain,
       waterElements,
       ""},
      // NO_CHARGES: the main program reads the column all the same, as Open Babel and RDKit do.
      {"NO_CHARGES",
       WaterRecord().with(&WaterRecord::header, "USER_CHARGES", "NO_CHARGES").text(),
       0,
       read,
       {"water", none, water, neutral},
       plain,
       waterElements,
       ""},
      {"charge beyond any writer's",
       WaterRecord().with(&WaterRecord::atoms, "WAT 0.4\n3", "WAT 8400000\n3").text(),
       0,
       {"water", {-0.8, 8400000, 0.4}, water, neutral},
       {"water", {-0.8, 0, 0.4}, water, neutral},
       plain,
       waterElements,
       "Partial charge 8400000 for atom n:o 1 is out of range (at most 10000 in size). Setting "
       "partial charge to 0.0."},
      // A type of no element: vorlune's dummy atom, said (the oxygen then lacks a bond to count,
      // and is charged); a known element before the dot is kept.
      {"types of no element",
       WaterRecord()
           .with(&WaterRecord::atoms, "O.3", "O.x")
           .with(&WaterRecord::atoms, "0.4692 H 1 WAT 0.4\n", "0.4692 Xx.1 1 WAT 0.4\n")
           .text(),
       0,
       read,
       {"water", given, water, {-1, 0, 0}},
       plain,
       {8, 0, 1},
       "Unrecognized element symbol 'Xx.1' for atom n:o 1. Taken as a dummy atom."},
      // Refused by the main program at its line, read as 0 by vorlune, which says so.
      {"charge that is no number",
       WaterRecord().with(&WaterRecord::atoms, "WAT 0.4\n3", "WAT x\n3").text(),
       8,
       refused,
       {"water", {-0.8, 0, 0.4}, water, neutral},
       plain,
       waterElements,
       "Error reading partial charge for atom n:o 1. Setting partial charge to 0.0."},
      // A bond type the format does not name: no order for the main program, refused by vorlune.
      {"bond type zz",
       WaterRecord().with(&WaterRecord::bonds, "2 1 3 1", "2 1 3 zz").text(),
       0,
       {"water", given, unknown, neutral},
       refused,
       {},
       {},
       head + "line 12: expected a bond type (1, 2, 3, am, ar, du, un or nc), found \"zz\""},
      // vorlune asks for the molecule and charge type lines the format puts after the counts.
      {"no types",
       "@<TRIPOS>MOLECULE\nwater\n3 2\n" + WaterRecord().atoms + WaterRecord().bonds,
       0,
       read,
       refused,
       {},
       {},
       head + "line 4: expected the molecule type, found \"@<TRIPOS>ATOM\""},
      {"bond to atom 9",
       WaterRecord().with(&WaterRecord::bonds, "2 1 3 1", "2 1 9 1").text(),
       12,
       refused,
       refused,
       {},
       {},
       head + "line 12: expected an atom number from 1 to 3, found \"9\""},
      {"atoms cut short by the bonds",
       WaterRecord().with(&WaterRecord::header, "3 2", "4 2").text(),
       10,
       refused,
       refused,
       {},
       {},
       head + "line 10: expected number, name, x, y, z and type, found \"@<TRIPOS>BOND\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = c.text + next;
    fileio::MoleculeData m;
    int faultLine = 0;
    try {
      m = fileio::readMol2File(::model::ReadInput::ofText("in.mol2", text));
    } catch (const ::model::ParseError& e) {
      faultLine = e.line();
    }
    EXPECT_EQ(faultLine, c.mainFault);
    std::istringstream in(text);
    std::string warning;
    const auto warn = [&warning](const std::string& said) {
      warning += (warning.empty() ? "" : "\n") + said;
    };
    const std::unique_ptr<Molecule> own = Mol2Format::instance().read(in, warn);
    EXPECT_EQ(warning, c.warning);
    // Either way the stream goes on with the record after this one.
    const std::unique_ptr<Molecule> after = Mol2Format::instance().read(in, warn);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getName(), "next");
    if (!c.main.title.empty()) {
      EXPECT_EQ(m.title, c.main.title);
      ASSERT_EQ(m.atoms.size(), c.main.charges.size());
      for (std::size_t i = 0; i < m.atoms.size(); ++i) {
        EXPECT_DOUBLE_EQ(m.atoms[i].charge, c.main.charges[i]) << i;
        EXPECT_EQ(m.atoms[i].formalCharge, c.main.formalCharges[i]) << i;
      }
      ASSERT_EQ(m.bonds.size(), c.main.bonds.size());
      for (std::size_t j = 0; j < m.bonds.size(); ++j)
        EXPECT_EQ((std::array<int, 3>{m.bonds[j].atom1, m.bonds[j].atom2, m.bonds[j].type}),
                  c.main.bonds[j])
            << j;
    }
    if (c.vorlune.title.empty()) {
      // Refused by both: at the same line.
      EXPECT_EQ(own, nullptr);
      if (c.mainFault > 0) {
        EXPECT_NE(warning.find(": line " + std::to_string(c.mainFault) + ": "), std::string::npos);
      }
      continue;
    }
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getName(), c.vorlune.title);
    ASSERT_EQ(own->getNumberOfAtoms(), c.vorlune.charges.size());
    for (std::size_t i = 0; i < own->getNumberOfAtoms(); ++i) {
      const Atom* atom = own->getAtom(i);
      EXPECT_EQ(atom->getElement(), c.elements[i]) << i;
      EXPECT_DOUBLE_EQ(atom->getPartialCharge(), c.vorlune.charges[i]) << i;
      EXPECT_EQ(atom->getFormalCharge(), c.vorlune.formalCharges[i]) << i;
      EXPECT_EQ(atom->getIsotope(), c.isotopes[i]) << i;
    }
    EXPECT_DOUBLE_EQ(own->getAtom(1)->getPosition().y, 0.7572);
    ASSERT_EQ(own->getNumberOfBonds(), c.vorlune.bonds.size());
    for (std::size_t j = 0; j < own->getNumberOfBonds(); ++j) {
      const Bond* b = own->getBond(j);
      EXPECT_EQ(
          (std::array<int, 3>{static_cast<int>(b->getFirstAtom()->getIndex()) + 1,
                              static_cast<int>(b->getSecondAtom()->getIndex()) + 1, b->getType()}),
          c.vorlune.bonds[j])
          << j;
    }
  }
}

}  // namespace
}  // namespace conformer::formats
