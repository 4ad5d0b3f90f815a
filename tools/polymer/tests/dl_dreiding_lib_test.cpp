/*
 * Loads DREIDING parameter texts into the library, which is shared static state, and checks what
 * the parser keeps and what the lookups return. Each load replaces the content of the one before,
 * and entries stay in file order, which decides between several matches. Stored values are already
 * converted to the forms LAMMPS expects, so they differ from the numbers in the text. A missing
 * mass, bond or angle is fatal, while a missing dihedral or improper is reported as -1.
 */
#include "tools/polymer/dl_dreiding_lib.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tools/polymer/console.h"
#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

class DLDreidingLibTest : public testing::LibraryTest {};

TEST_F(DLDreidingLibTest, MapsNamesAndCodes) {
  EXPECT_EQ(TDLDreidingLib::GetAtomStr(-1), "X");
  EXPECT_EQ(TDLDreidingLib::GetAtomStr(20), "N_2");
  EXPECT_EQ(TDLDreidingLib::GetAtomStr(30), "");
  // N_2 is the name of codes 17, 20 and 21, and the lookup by name gives the lowest.
  EXPECT_EQ(TDLDreidingLib::GetAtomType("N_2"), 17);
  EXPECT_EQ(TDLDreidingLib::GetAtomType("S_3"), 25);
  EXPECT_EQ(TDLDreidingLib::GetAtomType("X"), -1);
  // An unknown name must stay distinct from -1, which is the code of the wildcard X.
  EXPECT_LT(TDLDreidingLib::GetAtomType("C.3"), -1);
  EXPECT_EQ(TDLDreidingLib::GetBondStr(3), "single");
  EXPECT_EQ(TDLDreidingLib::GetBondStr(4), "resonant");
  EXPECT_THROW(TDLDreidingLib::GetAtomStr(38), FatalError);
  EXPECT_THROW(TDLDreidingLib::GetBondStr(5), FatalError);
}

TEST_F(DLDreidingLibTest, ParsesSectionsAndRules) {
  // Mixes valid rows with ones the parser must pass over: a mass without a number, an unknown
  // keyword, an unknown element name, an epsilon for a type without a mass, and torsions whose two
  // central atoms are not both usable.
  load(
      "element\r\n"
      "mass N_2 14.007\r\n"
      "mass C_3 12.011\r\n"
      "mass  H_  1.008 extra fields\r\n"
      "mass C_2\r\n"
      "weight C_1 12.011\r\n"
      "mass Zz 99\r\n"
      "end\r\n"
      "epsilon kcal\r\n"
      "C_3 0.0951 3.8983\r\n"
      "C_R 0.1 4.0\r\n"
      "end\r\n"
      "harmonic bond kcal\r\n"
      "C_3 H_ 700.0 1.09\r\n"
      "end\r\n"
      "three-body bond kcal\r\n"
      "C_3 X X 100.0 109.471\r\n"
      "end\r\n"
      "torsion bond kcal dreiding single\r\n"
      "X C_3 C_3 X 2.0 3 180\r\n"
      "X C_2 C_3 X 2.0 3 180\r\n"
      "X C_2 C_2 X 1/2 2 180\r\n"
      "X C_3 C_3 X 1.0 2 180\r\n"
      "X C.3 C_3 X 1.0 2 180\r\n"
      "X H_ C_3 X 1.0 2 180\r\n"
      "X X C_3 X 1.0 2 180\r\n"
      "X C_3 C_3 X 1.0 3 0\r\n"
      "torsion bond kcal dreiding double\r\n"
      "X C_2 C_2 X 45 2 180\r\n"
      "torsion bond kcal dreiding resonant exocyclic\r\n"
      "X C_R C_R X 25 2 180\r\n"
      "inversion squared bond kcal only3\r\n"
      "C_3 H_ N_2 C_2 40.0\r\n"
      "C_2 X X X 40.0 5.0\r\n"
      "appendix\r\n"
      "C_R X X X 40.0\r\n");

  const auto& atoms = TDLDreidingLib::atoms();
  ASSERT_EQ(atoms.size(), 5u);  // N_2 gives three entries
  EXPECT_EQ(atoms[0].type, 17);
  EXPECT_EQ(atoms[1].type, 20);
  EXPECT_EQ(atoms[2].type, 21);
  EXPECT_EQ(atoms[3].type, 7);
  EXPECT_DOUBLE_EQ(atoms[3].epsilon, 0.0951);
  // The file gives the distance of the energy minimum, and sigma is that distance divided by the
  // sixth root of 2: 3.8983 becomes about 3.473.
  EXPECT_DOUBLE_EQ(atoms[3].sigma, 3.8983 * 0.8908987181403393);
  EXPECT_EQ(atoms[4].type, 0);
  // H_ has a mass but no epsilon row, so its epsilon stays zero.
  EXPECT_EQ(atoms[4].epsilon, 0.0);

  // The text has 700, and half is stored because the harmonic style in LAMMPS uses K(r - r0)²
  // without the factor ½. The lookup works although the row names C_3 first and the query gives it
  // second.
  EXPECT_DOUBLE_EQ(TDLDreidingLib::bonds()[TDLDreidingLib::FindBond(0, 7)].K, 350.0);
  // The row names the centre first, but the lookup takes it in the middle. The two X entries match
  // the outer codes 16 and 33.
  const DreidingAngle& angle = TDLDreidingLib::angles()[TDLDreidingLib::FindAngle(16, 7, 33)];
  EXPECT_DOUBLE_EQ(angle.K, 50.0);
  EXPECT_EQ(angle.centre, 7);

  const auto& dihedrals = TDLDreidingLib::dihedrals();
  // K is the file value divided by the number of torsions about the bond: 3 × 3 = 9 between sp3
  // centres, 2 × 3 = 6 for sp2 with sp3, 2 × 2 = 4 between sp2 centres, so "1/2" gives 0.125. The
  // phase is n·phi0 - 180 up to full turns: 3·180 - 180 = 360 is stored as 0, and 2·180 - 180 =
  // 180 as -180.
  struct Row {
    const char* label;
    double K;
    int multiplicity;
    int phase;
    int bondOrder;
  } rows[] = {
      {"two sp3 centres", 2.0 / 9, -3, 0, 0},
      {"sp2 and sp3 centres", 2.0 / 6, -3, 0, 0},
      {"1/2 between sp2 centres", 0.125, -2, -180, 0},
      {"n 2 phi0 180", 1.0 / 9, -2, -180, 0},
      {"phi0 0", 1.0 / 9, -3, -180, 0},
      {"double", 45.0 / 4, -2, -180, 1},
  };
  // The single section keeps five of its eight rows and the double section adds one. Asserting the
  // size first keeps the loop from indexing past the end.
  ASSERT_EQ(dihedrals.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].label);
    EXPECT_DOUBLE_EQ(dihedrals[i].K, rows[i].K);
    EXPECT_EQ(dihedrals[i].multiplicity, rows[i].multiplicity);
    EXPECT_EQ(dihedrals[i].phase, rows[i].phase);
    EXPECT_EQ(dihedrals[i].bondOrder, rows[i].bondOrder);
    EXPECT_EQ(dihedrals[i].weight, 0.0);
  }
  // Rows 3 and 4 describe the same atoms and bond order, but the lookup stops at the first match.
  EXPECT_EQ(TDLDreidingLib::FindDihedral(0, 7, 7, 0, 0), 0);
  EXPECT_EQ(TDLDreidingLib::FindDihedral(0, 7, 7, 0, 3), -1);  // amide bonds never match
  EXPECT_EQ(TDLDreidingLib::FindDihedral(0, 10, 7, 0, 0), 1);
  EXPECT_EQ(TDLDreidingLib::FindDihedral(0, 7, 10, 0, 0), 1);    // reversed
  EXPECT_EQ(TDLDreidingLib::FindDihedral(0, 15, 15, 0, 4), -1);  // exocyclic section skipped

  const auto& impropers = TDLDreidingLib::impropers();
  // N_2 stands for three codes; the "end" inside "appendix" closed the section.
  ASSERT_EQ(impropers.size(), 4u);
  // As with bonds and angles, half of the 40 in the text is stored. A row without an angle gets
  // chi0 = 0.
  EXPECT_DOUBLE_EQ(impropers[0].K, 20.0);
  EXPECT_EQ(impropers[0].chi0, 0.0);
  EXPECT_EQ(impropers[3].chi0, 5.0);
  // The centre comes first and the three outer atoms match in any order. Code 21 is the third
  // expansion of N_2, hence index 2.
  EXPECT_EQ(TDLDreidingLib::FindImproper(7, 10, 0, 21), 2);
  EXPECT_EQ(TDLDreidingLib::FindImproper(10, 1, 2, 3), 3);
  EXPECT_EQ(TDLDreidingLib::FindImproper(15, 1, 2, 3), -1);
}

TEST_F(DLDreidingLibTest, FirstMatchInFileOrderWins) {
  // Whichever row comes first wins, even if it is the wildcard and an exact row follows. Shipped
  // files therefore need their special rows ahead of the general ones.
  load("element\nmass X 1.0\nmass C_3 12.0\n");
  EXPECT_EQ(TDLDreidingLib::FindAtom(7), 0);
  load("element\nmass C_3 12.0\nmass X 1.0\n");
  EXPECT_EQ(TDLDreidingLib::FindAtom(7), 0);
  // Hydrogen has no row of its own here and falls through to X at index 1.
  EXPECT_EQ(TDLDreidingLib::FindAtom(0), 1);
  load("epsilon kcal\nC_3 0.1 4.0\nelement\nmass C_3 12.0\n");
  // Epsilon rows only fill in atoms that are already known, so a section placed before the masses
  // has no effect.
  EXPECT_EQ(TDLDreidingLib::atoms()[0].epsilon, 0.0);
  load("inversion bond kcal only3\nC_2 X X X 40\nC_2 H_ C_3 H_ 10\n");
  EXPECT_EQ(TDLDreidingLib::FindImproper(10, 7, 0, 0), 0);
}

TEST_F(DLDreidingLibTest, MissingParametersAreFatal) {
  load("element\nmass C_3 12.0\n");
  // Code 30 has an empty name, which is why the angle message shows two blanks after C_3.
  testing::expectFatal({
      {"mass", [] { TDLDreidingLib::FindAtom(22); },
       "Error : atom mass O_3 not found in dreiding.lib.txt ."},
      {"bond", [] { TDLDreidingLib::FindBond(7, 0); },
       "Error : bond coefficients for C_3 H_ not found in dreiding.lib.txt ."},
      {"angle", [] { TDLDreidingLib::FindAngle(0, 7, 30); },
       "Error : angle coefficients for H_ C_3  not found in dreiding.lib.txt ."},
  });
}

TEST_F(DLDreidingLibTest, ShippedLibraryCoversEveryNamedType) {
  ASSERT_TRUE(TDLDreidingLib::loadFromFile(testing::shippedLibrary()));
  // Leaves out codes that the table has but this check does not demand of the shipped parameters,
  // such as the carbon codes 3 to 6.
  const std::vector<int> everyday{0,  1,  2,  7,  10, 12, 15, 16, 17, 18, 19, 20, 21,
                                  22, 23, 24, 25, 27, 29, 32, 33, 34, 35, 36, 37};
  for (int code : everyday) {
    SCOPED_TRACE(code);
    const DreidingAtom& atom = TDLDreidingLib::atoms()[TDLDreidingLib::FindAtom(code)];
    // An equal type shows that the code has a row of its own and was not caught by a wildcard.
    EXPECT_EQ(atom.type, code);
    EXPECT_GT(atom.mass, 0.0);
    EXPECT_GT(atom.epsilon, 0.0);
    EXPECT_GT(atom.sigma, 0.0);
    // No result is compared because a missing bond or angle throws, and that fails the test. The
    // -1 in the angle query stands for X on both outer places.
    for (int other : everyday) TDLDreidingLib::FindBond(code, other);
    TDLDreidingLib::FindAngle(-1, code, -1);
  }
  // DREIDING's own values: C–H bond 1.09 Å with k 700, sp3 angle, ethane's 2 kcal/mol barrier
  // over nine torsions in the charmm form K[1 + cos 3φ].
  const DreidingBond& ch = TDLDreidingLib::bonds()[TDLDreidingLib::FindBond(7, 0)];
  EXPECT_DOUBLE_EQ(ch.r0, 1.09);
  EXPECT_DOUBLE_EQ(ch.K, 350.0);
  EXPECT_DOUBLE_EQ(TDLDreidingLib::angles()[TDLDreidingLib::FindAngle(0, 7, 0)].theta0, 109.471);
  const DreidingDihedral& ethane =
      TDLDreidingLib::dihedrals()[TDLDreidingLib::FindDihedral(0, 7, 7, 0, 0)];
  // Each term K[1 + cos 3φ] swings between 0 and 2K, and nine of them add up to the barrier, so K
  // is 1/9.
  EXPECT_DOUBLE_EQ(9 * 2 * ethane.K, 2.0);
  EXPECT_EQ(ethane.multiplicity, -3);
  EXPECT_EQ(ethane.phase, 0);
  EXPECT_GE(TDLDreidingLib::FindImproper(15, 15, 15, 0), 0);
  // An sp3 centre has no improper, and the lookup says so with -1 instead of ending the run.
  EXPECT_EQ(TDLDreidingLib::FindImproper(7, 0, 0, 0), -1);
}

}  // namespace
}  // namespace polymer
