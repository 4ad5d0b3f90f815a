/*
 * Checks how a system's atoms become a list of molecule entries, and how residue texts are matched
 * against the residue table. Most list tests build molecules as plain values, pass the resulting
 * system to MakeMolFFList and compare type, name, count and first atom entry by entry. The fixture
 * points GMXDATA at a small table and clears the residue caches before each test, so results don't
 * depend on an installed GROMACS.
 */
#include "engines/md/forcefield/mol_ff_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engines/md/cell/md_cell.h"
#include "engines/md/forcefield/residue_types.h"
#include "engines/md/forcefield/tests/forcefield_fixture.h"
#include "model/molecule_store.h"
#include "model/run_time_text.h"

namespace forcefield {
namespace {

using testing::ForceFieldTest;

class MolFFListTest : public ForceFieldTest {};

struct Expected {
  TMolFFType type;
  const char* name;
  int count;
  // Atom index of the run's first molecule, counted from 1 over the whole system.
  int first;
};

TEST_F(MolFFListTest, GroupsRunsOfIdenticalMoleculesAndClassifiesThem) {
  const struct {
    const char* label;
    std::function<void(testing::MoleculeShapes&)> build;
    std::vector<Expected> entries;
  } cases[] = {
      {"water, ethanol, water",
       [](testing::MoleculeShapes& m) {
         // addWaters advances x by 3.1 per water. The first 500 waters fill atoms 1 to 1500 and
         // ethanol's nine fill 1501 to 1509, so the second water run starts at 1510 and stays a
         // separate entry.
         double x = 0;
         m.addWaters(500, x);
         m.addEthanol(x + 5);
         x += 12;
         m.addWaters(500, x);
       },
       {{MolFFTypeWater, "H2O", 500, 1},
        {MolFFTypeGeneral, "H6C2O", 1, 1501},
        {MolFFTypeWater, "H2O", 500, 1510}}},
      {"same formula, other atom order",
       [](testing::MoleculeShapes& m) {
         // All three are H2O, but the first runs O, H, H and the others H, O, H. Atom order
         // therefore splits them, and the second run starts at atom 4.
         m.addWater(0);
         m.addWater(4, true);
         m.addWater(8, true);
       },
       {{MolFFTypeWater, "H2O", 1, 1}, {MolFFTypeWater, "H2O", 2, 4}}},
      {"ions by residue text in any case, then protein through its first three letters",
       [](testing::MoleculeShapes& m) {
         // The three spellings must fall into one entry, which puts the carbon at atom 4.
         m.addIon(0, "Na");
         m.addIon(4, "NA");
         m.addIon(8, "na");
         m.atom("C", 6, 12, 0, 0, "ALAA", "1", "CA");
       },
       {{MolFFTypeIon, "Na", 3, 1}, {MolFFTypeProtein, "C", 1, 4}}},
      {"lone ions without residue texts are ions by their element; a lone carbon is not",
       [](testing::MoleculeShapes& m) {
         m.atom("Na", 11, 0, 0, 0);
         // UNL is not in the fixture's table, so only the element can make this an ion.
         m.atom("Cl", 17, 4, 0, 0, "UNL");
         m.atom("C", 6, 8, 0, 0);
       },
       {{MolFFTypeIon, "Na", 1, 1}, {MolFFTypeIon, "Cl", 1, 2}, {MolFFTypeGeneral, "C", 1, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::MoleculeShapes shapes;
    c.build(shapes);
    const TMolFFList list = MakeMolFFList(shapes.system());
    // Fatal on a mismatch, because the loop below indexes c.entries by the list's own count.
    ASSERT_EQ(list.GetCount(), static_cast<int>(c.entries.size()));
    for (int e = 0; e < list.GetCount(); ++e) {
      SCOPED_TRACE(e);
      const TRMolFF& entry = list.Item(e);
      const Expected& want = c.entries[static_cast<std::size_t>(e)];
      EXPECT_EQ(entry.MolFFType, want.type);
      EXPECT_EQ(entry.sName, want.name);
      EXPECT_EQ(entry.iNum, want.count);
      EXPECT_EQ(entry.iFirstIdx, want.first);
      if (entry.MolFFType == MolFFTypeIon) {
        EXPECT_EQ(ionMoleculeName(entry), model::UpperCase(entry.slAtom.front()));
      }
    }
  }
  EXPECT_TRUE(messages.empty());
}

// The list is made of a system built here, by its molecule numbers, with the store empty.
TEST_F(MolFFListTest, SystemBuiltHereIsListedWithoutTheStore) {
  EXPECT_EQ(MakeMolFFList(md::MdSystem{}).GetCount(), 0);
  md::MdSystem system;
  // Sets only symbol, molecule number and residue text; no bonds or positions are given.
  const auto add = [&system](const char* symbol, int molecule, const char* residue) {
    md::MdAtom a;
    a.symbol = symbol;
    a.molecule = molecule;
    a.residueName = residue;
    system.atoms.push_back(a);
  };
  for (int m = 1; m <= 2; ++m) {
    add("O", m, "SOL");
    add("H", m, "SOL");
    add("H", m, "SOL");
  }
  add("Na", 3, "NA");
  const TMolFFList list = MakeMolFFList(system);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Item(0).MolFFType, MolFFTypeWater);
  EXPECT_EQ(list.Item(0).iNum, 2);
  EXPECT_EQ(list.Item(1).MolFFType, MolFFTypeIon);
  // Two waters of three atoms take 1 to 6.
  EXPECT_EQ(list.Item(1).iFirstIdx, 7);
  EXPECT_EQ(ionMoleculeName(list.Item(1)), "NA");
  EXPECT_EQ(model::Store().AtomCount, 0);
}

// NAX shows that an ion must match as a whole, while alaA passes as protein on its first three
// letters. DA and U are in the table but are neither kind, and XYZ is rejected although its
// three-field line says Protein.
TEST_F(MolFFListTest, ResidueTextsAreTestedAgainstTheTable) {
  const struct {
    const char* residue;
    bool protein;
    bool ion;
  } cases[] = {
      {"ALA", true, false},  {"alaA", true, false}, {"GLY", true, false}, {"NA", false, true},
      {"Cl", false, true},   {"NAX", false, false}, {"DA", false, false}, {"U", false, false},
      {"XYZ", false, false}, {"SOL", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.residue);
    EXPECT_EQ(IsProteinResidue(c.residue), c.protein);
    EXPECT_EQ(IsIonResidue(c.residue), c.ion);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(MolFFListTest, ReadsTableWithAnyLineEnds) {
  // Names come out in upper case, tabs and spaces both separate fields, and the blank line and the
  // one-field line add nothing. DG is expected in slAmino although its class is DNA.
  const ResidueTypes t = parseResidueTypes("ala\tProtein\r\nDG  DNA\r\n\r\nK Ion\nbad\n");
  EXPECT_EQ(t.slAmino, (std::vector<std::string>{"ALA", "DG"}));
  EXPECT_EQ(t.slIon, (std::vector<std::string>{"K"}));
}

TEST_F(MolFFListTest, MissingTableIsReportedOnEveryCallUntilItAppears) {
  ::setenv("GMXDATA", m_dir.file("nowhere").c_str(), 1);
  resetResidueCaches();
  const std::vector<std::string> missing = {
      "ERROR: failed to obtain ${GMXDATA}/top/residuetypes.dat. Gromacs may not be properly "
      "installed."};
  // The failure arrives as an exception from both lookups, and no message is shown.
  EXPECT_EQ(forcefield::testing::thrownTexts([] { (void)IsIonResidue("NA"); }), missing);
  EXPECT_EQ(forcefield::testing::thrownTexts([] { (void)IsProteinResidue("ALA"); }), missing);
  EXPECT_TRUE(messages.empty());
  ::setenv("GMXDATA", m_dir.file("gmxdata").c_str(), 1);
  // The caches are not reset after GMXDATA is restored, so this passes only if the earlier failure
  // was not remembered.
  EXPECT_TRUE(IsIonResidue("NA"));
}

}  // namespace
}  // namespace forcefield
