// The main program reads vorlune's SD output with its own reader (a separate subsystem):
// the records vorlune writes must read there with the same atoms, bonds and charges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/tests/mdl_test_molecules.h"
#include "fileio/sdf_format.h"
#include "model/parse_error.h"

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

}  // namespace
}  // namespace conformer::formats
