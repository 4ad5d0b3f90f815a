/*
 * Checks how charge, electron count and spin multiplicity are worked out and kept consistent. The
 * rule tests call the counting and MOPAC keyword functions directly on small inputs. The fixture
 * tests write a molecule to a temporary folder, open it through the program's reader and look at
 * the charge and multiplicity left in the global model state. Because that state outlives a single
 * open, those tests first put other values there, so that a reader which sets nothing is noticed.
 */
#include "fileio/spin_state.h"
#include "fileio/forms/shown_file_io.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fileio/central_io.h"
#include "fileio/tests/fileio_fixture.h"

namespace fileio {
namespace {

// Open Babel's propanoate as PDB (charge in columns 79-80) and MOL2; its SD file and RDKit's
// NO2 and triplet O2 (with "M  RAD") lie in tests/data.
constexpr const char* kPropanoatePdb =
    "COMPND    propanoate\n"
    "HETATM    1  C   UNL     1       0.961   0.081  -0.054  1.00  0.00           C  \n"
    "HETATM    2  C   UNL     1       2.475   0.023  -0.012  1.00  0.00           C  \n"
    "HETATM    3  C   UNL     1       3.058  -1.127   0.815  1.00  0.00           C  \n"
    "HETATM    4  O   UNL     1       2.230  -1.899   1.372  1.00  0.00           O  \n"
    "HETATM    5  O   UNL     1       4.322  -1.158   0.836  1.00  0.00           O1-\n"
    "HETATM    6  H   UNL     1       0.628   0.927  -0.663  1.00  0.00           H  \n"
    "HETATM    7  H   UNL     1       0.544   0.201   0.951  1.00  0.00           H  \n"
    "HETATM    8  H   UNL     1       0.544  -0.834  -0.487  1.00  0.00           H  \n"
    "HETATM    9  H   UNL     1       2.859   0.964   0.399  1.00  0.00           H  \n"
    "HETATM   10  H   UNL     1       2.859  -0.068  -1.036  1.00  0.00           H  \n"
    "END\n";
// Open Babel's anilinium (the N of an NH3+ group carries the charge).
constexpr const char* kAniliniumPdb =
    "HETATM    1  C   UNL     1       0.245   1.176  -0.007  1.00  0.00           C  \n"
    "HETATM    2  C   UNL     1      -1.149   1.215   0.041  1.00  0.00           C  \n"
    "HETATM    3  C   UNL     1      -1.882   0.028   0.060  1.00  0.00           C  \n"
    "HETATM    4  C   UNL     1      -1.226  -1.203   0.047  1.00  0.00           C  \n"
    "HETATM    5  C   UNL     1       0.167  -1.251   0.001  1.00  0.00           C  \n"
    "HETATM    6  C   UNL     1       0.889  -0.060  -0.037  1.00  0.00           C  \n"
    "HETATM    7  N   UNL     1       2.325  -0.118  -0.137  1.00  0.00           N1+\n"
    "HETATM    8  H   UNL     1       0.790   2.116  -0.026  1.00  0.00           H  \n"
    "HETATM    9  H   UNL     1      -1.673   2.171   0.055  1.00  0.00           H  \n"
    "HETATM   10  H   UNL     1      -2.971   0.063   0.083  1.00  0.00           H  \n"
    "HETATM   11  H   UNL     1      -1.808  -2.123   0.068  1.00  0.00           H  \n"
    "HETATM   12  H   UNL     1       0.656  -2.222  -0.012  1.00  0.00           H  \n"
    "HETATM   13  H   UNL     1       2.714  -0.628   0.666  1.00  0.00           H  \n"
    "HETATM   14  H   UNL     1       2.737   0.821  -0.155  1.00  0.00           H  \n"
    "HETATM   15  H   UNL     1       2.588  -0.601  -1.005  1.00  0.00           H  \n"
    "END\n";
// No whole-number charge is written here. The partial charges add up to about -1.10 and the tests
// expect the molecule to come out as -1. Both oxygens are O.co2 with "ar" bonds, so neither one
// alone carries the charge.
constexpr const char* kPropanoateMol2 = R"(@<TRIPOS>MOLECULE
propanoate
 10 9 0 0 0
SMALL
GASTEIGER

@<TRIPOS>ATOM
      1 C           0.9608    0.0809   -0.0542 C.3     1  UNL1       -0.0390
      2 C           2.4753    0.0228   -0.0124 C.3     1  UNL1       -0.0053
      3 C           3.0575   -1.1268    0.8150 C.2     1  UNL1        0.0415
      4 O           2.2304   -1.8988    1.3724 O.co2   1  UNL1       -0.6463
      5 O           4.3224   -1.1581    0.8355 O.co2   1  UNL1       -0.6463
      6 H           0.6276    0.9271   -0.6631 H       1  UNL1        0.0271
      7 H           0.5437    0.2006    0.9511 H       1  UNL1        0.0271
      8 H           0.5437   -0.8343   -0.4869 H       1  UNL1        0.0271
      9 H           2.8590    0.9641    0.3987 H       1  UNL1        0.0584
     10 H           2.8589   -0.0679   -1.0355 H       1  UNL1        0.0584
@<TRIPOS>BOND
     1     1     2    1
     2     1     6    1
     3     1     7    1
     4     1     8    1
     5     2     3    1
     6     2     9    1
     7     2    10    1
     8     3     4   ar
     9     3     5   ar
)";
// Returns the text by value, so a test can edit its copy without touching the file in the data
// folder.
std::string data(const char* name) {
  return model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/" + name);
}

// XYZ has no field for charge or multiplicity, so both must come from the 8 + 1 + 1 = 10
// electrons: neutral singlet.
constexpr const char* kWaterXyz = "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n";

// Tests that only call functions use plain TEST; those that open files need this fixture's
// temporary folder and message log.
class SpinStateTest : public testing::FileioTest {
 protected:
  // The tests take true as read and false as refused, with the reason then in lastMessage().
  bool open(const std::string& path) { return readFile(path); }
};

// A multiplicity m means m - 1 unpaired electrons. They must not outnumber the electrons, and the
// rest must form pairs: 10 electrons with m = 3 leave 8 to pair, but with m = 2 they leave 9,
// which is impossible.
TEST(SpinStateRulesTest, TellsWhichMultiplicitiesTheElectronsAllow) {
  const struct {
    int electrons, multiplicity;
    bool possible;
  } cases[] =
      {
          {10, 1, true},  {10, 3, true},  {10, 2, false}, {23, 2, true},
          {23, 1, false}, {16, 3, true},  {1, 2, true},   {1, 4, false},
          {0, 1, true},   {10, 0, false}, {-1, 2, true},  // beads: nothing to go by
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.electrons) + " electrons, multiplicity " +
                 std::to_string(c.multiplicity));
    // The case of 1 electron and multiplicity 4 passes the odd/even test but needs 3 unpaired
    // electrons, so parity alone is not enough. Multiplicity 0 is never a state.
    EXPECT_EQ(spinStatePossible(c.electrons, c.multiplicity), c.possible);
  }
  // An even count can pair up completely and gives 1; an odd count leaves one electron over and
  // gives 2.
  EXPECT_EQ(lowestMultiplicity(76), 1);
  EXPECT_EQ(lowestMultiplicity(23), 2);

  MoleculeData no2;
  for (int element : {8, 7, 8}) {
    MoleculeAtom a;
    a.element = element;
    no2.atoms.push_back(a);
  }
  // 8 + 7 + 8 = 23 for the neutral molecule. The charge is subtracted, so -1 adds an electron and
  // gives 24.
  EXPECT_EQ(electronCount(no2, 0), 23);
  EXPECT_EQ(electronCount(no2, -1), 24);
  // Caught by hand instead of with EXPECT_THROW because the wording matters too: it must name the
  // charge, the multiplicity and the electron count.
  try {
    requirePossibleSpinState(no2, 0, 1);
    ADD_FAILURE() << "a singlet NO2 was let through";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "charge 0 and multiplicity 1 are impossible together: the molecule has 23 "
                 "electrons");
  }
  // The same singlet is allowed for the anion, whose 24 electrons can all pair.
  EXPECT_NO_THROW(requirePossibleSpinState(no2, -1, 1));
}

TEST(SpinStateRulesTest, ReadsMopacChargeAndMultiplicityKeywords) {
  // Keywords count in either case and with an explicit plus sign; a line without CHARGE= means 0.
  EXPECT_EQ(mopacChargeOf("PM7 1SCF CHARGE=-1"), -1);
  EXPECT_EQ(mopacChargeOf("pm6 charge=+2 uhf"), 2);
  EXPECT_EQ(mopacChargeOf("PM7 1SCF"), 0);
  // mopacChargeOf gives 0 both for CHARGE=0 and for no keyword, so this is what tells a stated
  // neutral charge from an unstated one.
  EXPECT_TRUE(mopacHasCharge("AM1 CHARGE=0"));
  EXPECT_FALSE(mopacHasCharge("AM1 EF"));
  EXPECT_EQ(multiplicityNamedIn("PM6 UHF doublet"), 2);
  EXPECT_EQ(multiplicityNamedIn("PM6 OCTET"), 8);
  // MOPAC's highest word; NWChem's SCF block has none past OCTET, so none is written for it.
  EXPECT_EQ(multiplicityNamedIn("PM7 NONET UHF"), 9);
  // MS is the total spin, so the multiplicity is 2 x MS + 1: 1.5 gives 4 and 1 gives 3.
  EXPECT_EQ(mopacMultiplicityOf("UHF MS=1.5"), 4);
  EXPECT_EQ(mopacMultiplicityOf("C.I.=4 MS=1 MECI"), 3);
  // A spin word wins over MS=, which alone would give 3 here.
  EXPECT_EQ(mopacMultiplicityOf("UHF SEPTET MS=1"), 7);
  // 0 stands for "not named". It is no valid multiplicity, so it can't be confused with a singlet
  // the line asks for.
  EXPECT_EQ(mopacMultiplicityOf("PM7 1SCF"), 0);
  EXPECT_EQ(multiplicityNamedIn("PM6 1SCF"), 0);
  EXPECT_EQ(multiplicityWord(3), "TRIPLET");
  EXPECT_EQ(multiplicityWord(9), "");
}

// Every reader that can know the charge and the multiplicity sets them; what a file leaves
// unsaid comes from its electrons, never from the molecule opened before it.
TEST_F(SpinStateTest, ReadersGiveTheChargeAndMultiplicityOfTheFile) {
  // The text is a std::string because data() returns a temporary; a pointer into it would dangle
  // once the table is built.
  const struct {
    const char* name;
    std::string text;
    int charge, multiplicity;
  } cases[] = {
      {"no2.sdf", data("no2.sdf"), 0, 2},
      {"o2.sdf", data("o2.sdf"), 0, 3},
      {"propanoate.sdf", data("propanoate.sdf"), -1, 1},
      {"propanoate.pdb", kPropanoatePdb, -1, 1},
      {"anilinium.pdb", kAniliniumPdb, 1, 1},
      {"propanoate.mol2", kPropanoateMol2, -1, 1},
      {"anion.mop",
       "PM7 1SCF CHARGE=-1\r\nhydroxide\r\n\r\n O 0 1 0 1 0 1\r\n H 0.97 1 0 1 0 1\r\n", -1, 1},
      {"radical.mop", "PM6 UHF\r\nmethyl\r\n\r\n C 0 1 0 1 0 1\r\n H 1.08 1 0 1 0 1\r\n", 0, 2},
      {"triplet.dat", "PM6 UHF TRIPLET\r\nO2\r\n\r\n O 0 1 0 1 0 1\r\n O 1.2 1 0 1 0 1\r\n", 0, 3},
      // The title lines are no keywords, even when they read like them.
      {"title.mop", "PM6 1SCF\r\nTRIPLET CHARGE=2\r\n\r\n O 0 1 0 1 0 1\r\n O 1.2 1 0 1 0 1\r\n", 0,
       1},
      // MS= names the spin state where no word does (MOPAC's tests: NONET as "UHF MS=4.0").
      {"quartet.mop", "UHF MS=1.5\r\nnitrogen\r\n\r\n N 0.0 0.0 0.0\r\n", 0, 4},
      {"nonet.mop", "PM7 UHF NONET\r\nmanganese\r\n\r\n Mn 0 0 0\r\n H 1.6 0 0\r\n", 0, 9},
      // Atoms labelled as a PDB file had them: the label takes no column.
      {"labelled.mop",
       "PM7 1SCF CHARGE=1\r\nhydronium\r\n\r\n"
       "  O(HETATM    1  O   HOH A   1)   0.0 +1   0.0 +1   0.0 +1\r\n"
       "  H(HETATM    2  H1  HOH A   1)   0.97 +1  0.0 +1   0.0 +1\r\n"
       "  H(HETATM    3  H2  HOH A   1)  -0.3 +1   0.92 +1  0.0 +1\r\n"
       "  H(HETATM    4  H3  HOH A   1)  -0.3 +1  -0.46 +1  0.8 +1\r\n",
       1, 1},
      {"anion.arc",
       "   MOPAC archive\n\n          FINAL GEOMETRY OBTAINED\n"
       " PM7 CHARGE=-1 TRIPLET\n title\n\n O 0 1 0 1 0 1\n H 0.97 1 0 1 0 1\n \n",
       -1, 3},
      {"cation.gjf", "# HF/3-21G\n\nwater cation\n\n1 2\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n\n",
       1, 2},
      {"triplet.inp",
       " $CONTRL SCFTYP=UHF ICHARG=0 MULT=3 $END\n $DATA\nO2\nC1\n"
       "O 8.0 0 0 0\nO 8.0 1.2 0 0\n $END\n",
       0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The molecule before is a doublet cation; nothing of it may carry over.
    model::Store().MolCharge = 1;
    model::MolMultiplicity = 2;
    // A file that fails to open ends the whole test here, since the values checked below would not
    // be its own.
    ASSERT_TRUE(open(m_dir.write(c.name, c.text))) << lastMessage();
    EXPECT_EQ(model::Store().MolCharge, c.charge);
    EXPECT_EQ(model::MolMultiplicity, c.multiplicity);
  }
}

TEST_F(SpinStateTest, OpeningAFileResetsTheMultiplicityItDoesNotGive) {
  // Leaves a doublet behind, and the ASSERT on it below proves there is something to reset before
  // the water is opened.
  ASSERT_TRUE(open(m_dir.write("doublet.gjf", "# UHF/3-21G\n\nOH\n\n0 2\nO 0 0 0\nH 0.97 0 0\n\n")))
      << lastMessage();
  ASSERT_EQ(model::MolMultiplicity, 2);
  ASSERT_TRUE(open(m_dir.write("water.xyz", kWaterXyz))) << lastMessage();
  EXPECT_EQ(model::Store().MolCharge, 0);
  EXPECT_EQ(model::MolMultiplicity, 1);
  // An odd count without radical marks: the doublet, whatever came before.
  model::MolMultiplicity = 3;
  std::string plain = data("no2.sdf");
  // Cuts everything from the radical line up to "M  END", which leaves 23 electrons and no spin
  // mark.
  plain.erase(plain.find("M  RAD"), plain.find("M  END") - plain.find("M  RAD"));
  ASSERT_TRUE(open(m_dir.write("plain.sdf", plain))) << lastMessage();
  EXPECT_EQ(model::MolMultiplicity, 2);
}

TEST_F(SpinStateTest, RejectsMalformedRadicalLines) {
  std::string text = data("no2.sdf");
  // The replacement is as long as the 17 characters it covers, so the columns stay in place and
  // only the radical value changes. V2000 defines 1 to 3 for it, so 7 has no meaning.
  text.replace(text.find("M  RAD  1   1   2"), 17, "M  RAD  1   1   7");
  EXPECT_FALSE(open(m_dir.write("bad.sdf", text)));
  // The message must lead to the spot: file, line, offending value and atom.
  EXPECT_NE(lastMessage().find("bad.sdf:10: expected a V2000 connection table, found NO2: Invalid "
                               "radical value 7 for atom n:o 1"),
            std::string::npos)
      << lastMessage();
}

}  // namespace
}  // namespace fileio
