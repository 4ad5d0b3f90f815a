/*
 * Checks the GAMESS listing reader by turning listings into a GamessListing and comparing its
 * fields. The input comes from three places: fixture files, short texts written to a temporary
 * folder, and a folder of real outputs that is read with and without its symmetry rows. Atoms,
 * symbols, charges and shieldings count from 0 in the result, whereas orbitals, modes, states and
 * fragments count from 1. Damaged listings must end in a ParseError naming the file and line, or
 * give fewer results.
 */
#include "engines/qm/gamess/gamess_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fileio/text_fields.h"
#include "model/number_text.h"

#include "fileio/tests/fileio_fixture.h"
#include "model/parse_error.h"

namespace qm::gamess {
namespace {

using model::testing::TempDir;

// Gives the path of a fixture in place; tests that alter a listing read its text and write the
// changed copy to m_dir.
std::string data(const char* name) {
  return std::string(QV_TEST_DATA_DIR) + "/" + name;
}

class GamessListingTest : public fileio::testing::FileioTest {
 protected:
  TempDir m_dir;
};

// The real listings beside the source tree.
std::filesystem::path engineOutputs() {
  // The environment variable overrides the default folder, and an empty value counts as unset.
  const char* named = std::getenv("QUORVALEN_ENGINE_OUTPUTS");
  return named != nullptr && *named != '\0'
             ? std::filesystem::path(named)
             : std::filesystem::path(qvSourcePath("../shared/engine-outputs"));
}

// The listing without the row of symmetry labels under each orbital block's energies, as
// older versions print it: the line after a row of orbital numbers and a row of energies, when
// it holds as many fields as they and none is a number. Sets `dropped` to the rows left out.
std::string withoutSymmetryRows(const std::string& text, int& dropped) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const auto all = [](const std::vector<std::string>& f, bool (*test)(const std::string&)) {
    // all_of is true for an empty range, so without the first test three blank lines in a row
    // would pass as numbers, energies and labels, and the third would be dropped.
    return !f.empty() && std::all_of(f.begin(), f.end(), test);
  };
  // Digits alone are accepted, so a row of energies such as -20.2516 cannot pass for a row of
  // orbital numbers.
  const auto integer = [](const std::string& t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const auto number = [](const std::string& t) { return model::IsDecimalNumber(t); };
  const auto label = [](const std::string& t) { return !model::IsDecimalNumber(t); };
  std::string out;
  dropped = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first two lines have no two lines above them and are kept. The window looks at the
    // original lines and not at the output, so a dropped row does not shift the tests after it.
    if (i >= 2) {
      const auto numbers = fileio::splitFields(lines[i - 2]);
      const auto energies = fileio::splitFields(lines[i - 1]);
      const auto labels = fileio::splitFields(lines[i]);
      // The unary plus turns a lambda into the plain function pointer that all expects. For
      // example, "1 2", "-20.25 -1.33", "A1 A1" drops the third line, while a coefficient row such
      // as "1 O 1 S 0.99" stays because it contains numbers.
      if (all(numbers, +integer) && all(energies, +number) && all(labels, +label) &&
          numbers.size() == energies.size() && labels.size() == energies.size()) {
        ++dropped;
        continue;
      }
    }
    out += lines[i] + "\n";
  }
  return out;
}

// Every GAMESS and Firefly listing of the corpus gives the same orbitals with the symmetry
// rows as without them.
TEST_F(GamessListingTest, OrbitalBlocksWithAndWithoutTheirSymmetryRows) {
  namespace fs = std::filesystem;
  // Stops the test here, because the directory iterators below would throw on a folder that does
  // not exist.
  ASSERT_TRUE(fs::is_directory(engineOutputs())) << engineOutputs();
  std::vector<fs::path> listings;
  for (const fs::path& folder : {engineOutputs() / "GAMESS", engineOutputs() / "regression/GAMESS"})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() != ".zip")
        listings.push_back(entry.path());
  // Directory order is unspecified; sorting makes a failing run repeatable.
  std::sort(listings.begin(), listings.end());
  int swept = 0;
  for (const fs::path& file : listings) {
    const std::string text = TempDir::read(file.string());
    int dropped = 0;
    const std::string stripped = withoutSymmetryRows(text, dropped);
    // Without symmetry rows the two texts would hold the same tables, so the comparison would
    // prove nothing.
    if (dropped == 0) continue;
    SCOPED_TRACE(file.string());
    GamessListing with, without;
    try {
      // The original is read first, since its outcome decides what the stripped copy must do: be
      // refused as well, or give equal orbitals.
      with = readGamessListing(file.string());
    } catch (const model::ParseError&) {
      // A listing the reader refuses as it stands is refused the same without the rows.
      EXPECT_THROW(readGamessListing(m_dir.write("stripped.out", stripped)), model::ParseError);
      continue;
    }
    without = readGamessListing(m_dir.write("stripped.out", stripped));
    // Counts just the listings that were read both ways; refused ones do not help to reach the
    // minimum checked at the end.
    ++swept;
    EXPECT_GT(with.nj, 0);
    EXPECT_EQ(without.ni, with.ni);
    EXPECT_EQ(without.nj, with.nj);
    EXPECT_EQ(without.nib, with.nib);
    EXPECT_EQ(without.njb, with.njb);
    EXPECT_EQ(without.betaflag, with.betaflag);
    // Energies are compared exactly, without a tolerance, because both readings parse the same
    // digits.
    EXPECT_EQ(without.moEnergy, with.moEnergy);
    EXPECT_EQ(without.moEnergyBeta, with.moEnergyBeta);
    // The tuples hold addresses, so the coefficient tables are not copied, and one loop serves the
    // alpha and beta sets with their own row and orbital counts.
    for (const auto& [a, b, rows, orbitals] :
         {std::tuple{&with.alpha, &without.alpha, with.ni, with.nj},
          std::tuple{&with.beta, &without.beta, with.nib, with.njb}}) {
      // The capacities are asserted before the loops, so at() is not asked for a place the second
      // table does not have.
      ASSERT_GE(b->rowCapacity(), rows);
      ASSERT_GE(b->orbitalCapacity(), orbitals);
      // Differences are added up and checked once, so a wrong table gives one failure instead of
      // one for each coefficient.
      int differ = 0;
      for (int r = 1; r <= rows; ++r)
        for (int o = 1; o <= orbitals; ++o) differ += a->at(r, o) != b->at(r, o);
      EXPECT_EQ(differ, 0);
    }
  }
  // Guards against a sweep that passes because it compared next to nothing, for instance when the
  // rows are no longer recognised.
  EXPECT_GT(swept, 20);
}

TEST_F(GamessListingTest, OptimisationWithFrequenciesAndOrbitals) {
  const GamessListing g = readGamessListing(data("water_opt_freq.out"));
  // The last of the geometry blocks wins.
  EXPECT_EQ(g.coordinateBlocks, 3);
  ASSERT_EQ(g.atoms.size(), 3u);
  EXPECT_EQ(g.atoms[0].element, 8);
  EXPECT_EQ(g.symbols[1], "H");
  EXPECT_NEAR(g.atoms[1].x, 0.758012, 1e-9);
  EXPECT_NEAR(g.atoms[2].z, 0.548217, 1e-9);
  // The head stops after the point group: the atoms are left out because they are held separately,
  // and the text behind the $DATA group goes to afterEnd.
  EXPECT_EQ(
      g.keywordText,
      " $CONTRL SCFTYP=RHF RUNTYP=OPTIMIZE COORD=CART $END\r\n"
      " $BASIS GBASIS=N311 NGAUSS=6 NDFUNC=1 NPFUNC=1 DIFFSP=.T. $END\r\n $DATA\r\nwater\r\nC1");
  EXPECT_EQ(g.afterEnd, " $VEC\r\n 1  1 1.0\r\n $END\r\n");
  EXPECT_EQ(g.title, "water");
  // The label is put together from the echoed options: N311 with NGAUSS=6 gives 6-311, DIFFSP adds
  // the +, and one d and one p function give the two stars.
  EXPECT_EQ(g.basisLabel, "6-311+G**");
  EXPECT_EQ(g.status, 1);
  EXPECT_EQ(g.nbasis, 7);
  // Ten electrons fill five orbitals in a closed shell, so both spins have the same highest
  // occupied orbital and no beta set is flagged.
  EXPECT_EQ(g.homo, 5);
  EXPECT_EQ(g.homob, 5);
  EXPECT_FALSE(g.betaflag);
  EXPECT_EQ(g.ni, 7);
  EXPECT_EQ(g.nj, 7);
  EXPECT_EQ(g.neigen1, 1);
  EXPECT_EQ(g.neigen2, 7);
  EXPECT_NEAR(g.moEnergy[1], -20.2516, 1e-9);
  EXPECT_NEAR(g.moEnergy[7], 0.6921, 1e-9);
  // The first index is the basis function's row and the second the orbital; the pair (5, 6) would
  // show a swap of the two.
  EXPECT_NEAR(g.alpha.at(1, 1), 0.994217, 1e-9);
  EXPECT_NEAR(g.alpha.at(7, 7), 0.814728, 1e-9);
  EXPECT_NEAR(g.alpha.at(5, 6), -0.763671, 1e-9);
  ASSERT_EQ(g.mulliken.size(), 3u);
  EXPECT_NEAR(g.mulliken[0], -0.329540, 1e-9);
  EXPECT_NEAR(g.lowdin[2], 0.120619, 1e-9);
  EXPECT_TRUE(g.dipoleRead);
  EXPECT_NEAR(g.dipole[2], -1.729710, 1e-9);
  EXPECT_NEAR(g.dipole[3], 1.729710, 1e-9);
  // Nine modes; the flag I makes the first negative. IR from the summary, which follows the
  // tables, times 42.255 either way.
  EXPECT_EQ(g.vibCount, 9);
  EXPECT_EQ(g.irCount, 9);
  EXPECT_EQ(g.ramanCount, 9);
  EXPECT_NEAR(g.freq[1], -225.12, 1e-9);
  EXPECT_NEAR(g.freq[8], 4135.24, 1e-9);
  // 1.61 times 42.255 is about 68.031; Raman activities, checked next, are kept as printed.
  EXPECT_NEAR(g.ir[7], 1.61 * 42.255, 1e-9);
  EXPECT_NEAR(g.raman[8], 77.456, 1e-9);
  // The atom comes first and the mode second: atom 3 of three, mode 9 of nine.
  EXPECT_NEAR(g.vecZ[3][9], -0.19, 1e-8);
  EXPECT_NEAR(g.vecX[1][1], -0.29, 1e-8);
}

TEST_F(GamessListingTest, OpenShellExcitationsAndShieldings) {
  const GamessListing g = readGamessListing(data("oh_uhf_tddft_nmr.out"));
  ASSERT_EQ(g.atoms.size(), 2u);
  // Bohr coordinates scaled to Å.
  EXPECT_NEAR(g.atoms[1].z, 1.8344 * 0.5291772108, 1e-9);
  EXPECT_EQ(g.coordinateBlocks, 1);
  EXPECT_FALSE(g.echoRead);
  EXPECT_EQ(g.nbasis, 6);
  // The guess's occupation replaces the counts and keeps their difference.
  EXPECT_EQ(g.homo, 4);
  EXPECT_EQ(g.homob, 3);
  EXPECT_TRUE(g.betaflag);
  EXPECT_EQ(g.ni, 6);
  EXPECT_EQ(g.nj, 6);
  EXPECT_EQ(g.nib, 6);
  EXPECT_EQ(g.njb, 6);
  EXPECT_EQ(g.neigenb1, 1);
  EXPECT_NEAR(g.moEnergy[6], 0.60, 1e-9);
  EXPECT_NEAR(g.moEnergyBeta[5], 0.10, 1e-9);
  EXPECT_NEAR(g.beta.at(6, 6), -0.202, 1e-9);
  EXPECT_NEAR(g.alpha.at(2, 3), -0.013, 1e-9);
  EXPECT_EQ(g.excCount, 3);
  EXPECT_NEAR(g.excTransition[2], 255.2, 1e-9);
  EXPECT_NEAR(g.excStrength[3], 0.1234, 1e-9);
  EXPECT_TRUE(g.nmrRead);
  EXPECT_EQ(g.nmrLabel, "GIAO CHEMICAL SHIELDING TENSOR");
  // The shieldings are compared exactly, since the reader should parse the same decimal texts as
  // the literals here. They follow the order of the atoms.
  EXPECT_EQ(g.nmrShield, (std::vector<double>{335.123, 31.456}));
}

// Forms of the listing that other versions and job kinds print.
TEST_F(GamessListingTest, OrbitalSetsAndStatesInTheirOtherForms) {
  const std::string uhf = TempDir::read(data("oh_uhf_tddft_nmr.out"));
  // Replaces the first occurrence of a piece of the open-shell listing and returns the path of the
  // edited copy, so a case shows just what differs from the fixture.
  const auto edited = [&](const std::string& from, const std::string& to) {
    std::string text = uhf;
    const std::size_t at = text.find(from);
    // If the fixture no longer holds the piece, the test fails here instead of passing on an
    // unedited text. The check does not stop the function, hence the test before replace, which
    // would throw on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return m_dir.write("edited.out", text);
  };
  // Lines of analysis between the alpha table and the beta set's heading (an atom's) end the
  // alpha table; the beta set under its own heading keeps it.
  {
    // The inserted line "1   0.5000" resembles a row of a table; the alpha set must end before it
    // without losing values or taking it in.
    const GamessListing g = readGamessListing(edited(
        "          ----- BETA SET -----",
        " SOME ANALYSIS OF THE ALPHA ORBITALS\n    1   0.5000\n\n          ----- BETA SET -----"));
    EXPECT_TRUE(g.betaflag);
    EXPECT_EQ(g.ni, 6);
    EXPECT_EQ(g.nib, 6);
    EXPECT_NEAR(g.moEnergy[6], 0.60, 1e-9);
    EXPECT_NEAR(g.alpha.at(2, 3), -0.013, 1e-9);
    EXPECT_NEAR(g.moEnergyBeta[5], 0.10, 1e-9);
    EXPECT_NEAR(g.beta.at(6, 6), -0.202, 1e-9);
  }
  // A heading whose table was cut out of the listing gives no orbitals, and the rest is read.
  {
    const std::string beta = "          ----- BETA SET -----";
    // Keeps what precedes the beta heading, adds the heading with an empty table, and continues at
    // the end of the UHF section, so the excitations after the cut are still there to be found.
    std::string text =
        uhf.substr(0, uhf.find(beta)) + beta +
        "\n\n          ------------\n          EIGENVECTORS\n          ------------\n\n*cut*\n\n" +
        uhf.substr(uhf.find(" ...... END OF UHF CALCULATION"));
    const GamessListing g = readGamessListing(m_dir.write("cut.out", text));
    EXPECT_EQ(g.ni, 6);
    EXPECT_EQ(g.nib, 0);
    // The beta flag follows the orbitals actually read, not the heading, so it stays false when
    // the table is empty.
    EXPECT_FALSE(g.betaflag);
    EXPECT_EQ(g.excCount, 3);
  }
  // A spin-flip run's states: some below the reference, none with an oscillator strength.
  {
    const GamessListing g = readGamessListing(
        m_dir.write("sf.out",
                    " STATE #   1  ENERGY =   -1.002962 EV\n SYMMETRY OF STATE   =    A\n"
                    " STATE #   2  ENERGY =    2.480000 EV\n SYMMETRY OF STATE   =    A\n"));
    EXPECT_EQ(g.excCount, 2);
    // The wavelength is 1240 divided by the energy in eV: 1240 / 2.48 = 500. The strength that was
    // not printed reads as 0.
    EXPECT_NEAR(g.excTransition[2], 500.0, 1e-9);
    EXPECT_EQ(g.excStrength[2], 0);
  }
}

TEST_F(GamessListingTest, SmallBlocksFromTheirLines) {
  // The block holds one carbon and no closing blank line, so a case can append further atom rows
  // or the line that ends it.
  const std::string coordinates =
      " COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE  X  Y  Z\n -----\n"
      " C   6.0   0.0 0.0 0.0\n";
  // A row gives a short listing with the state count, basis label and atom count it must yield.
  // States 1 and 5 alone give a count of 5, because the highest state number counts and not the
  // lines. In the CI table the short line ends the reading, so its third state is not taken.
  const struct {
    const char* label;
    std::string text;
    int excCount;
    // Empty where the text has no basis options. Otherwise the label is derived: IGAUSS=3 with N21
    // and one d function gives 3-21G*, and DIFFSP and DIFFS together give the two plus signs of
    // 6-31++G.
    const char* basis;
    std::size_t atoms;
  } cases[] = {
      {"state lines leave the last state number",
       " STATE #   1  ENERGY =    6.200000 EV\n OSCILLATOR STRENGTH =    0.010000\n"
       " STATE #   5  ENERGY =    4.000000 EV\n OSCILLATOR STRENGTH =    0.200000\n",
       5, "", 0},
      {"CI singles ends at a short line",
       " CI-SINGLES EXCITATION ENERGIES\n head\n ----\n 1 A -75.0 5.0 0.0 248.0 0.01\n"
       " 2 A -74.9 6.0 0.0 206.6 0.02\n short line\n 3 A -74.8 7.0 0.0 177.1 0.03\n",
       2, "", 0},
      {"N21 with d functions",
       "     BASIS OPTIONS\n     -----\n     GBASIS=N21          IGAUSS=       3\n"
       "     NDFUNC=       1\n\n",
       0, "3-21G*", 0},
      {"N31 with both diffuse sets",
       "     BASIS OPTIONS\n     -----\n     GBASIS=N31          IGAUSS=       6\n"
       "     DIFFSP=       T      DIFFS=       T\n\n",
       0, "6-31++G", 0},
      {"other basis", "     BASIS OPTIONS\n     -----\n     GBASIS=TZV\n\n", 0, "OTHERS", 0},
      {"a Dunning set by the library's name",
       "     BASIS OPTIONS\n     -------------\n     GBASIS=ACCT         IGAUSS=       0      "
       "POLAR=NONE    \n\n",
       0, "aug-cc-pVTZ", 0},
      {"four fields take the element from the symbol", coordinates + " cl 1.0 2.0 3.0\n\n", 0, "",
       2},
      {"a one-field line ends the block", coordinates + " C\n O 8.0 1 2 3\n", 0, "", 1},
      {"a long line is read whole",
       coordinates + " O 8.0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 0.5 0.5 0.5\n\n", 0,
       "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const GamessListing g = readGamessListing(m_dir.write("s.out", c.text));
    EXPECT_EQ(g.excCount, c.excCount);
    EXPECT_EQ(g.basisLabel, c.basis);
    EXPECT_EQ(g.atoms.size(), c.atoms);
  }
  const GamessListing g =
      readGamessListing(m_dir.write("s.out", coordinates + " cl 1.0 2.0 3.0\n\n"));
  // The row "cl 1.0 2.0 3.0" has no nuclear charge, so the element comes from the symbol, whose
  // lower case must not matter: chlorine is 17.
  EXPECT_EQ(g.atoms[1].element, 17);
  // Slot 0 exists and is zero even when no states were read.
  EXPECT_NEAR(g.excTransition[0], 0, 0);
}

TEST_F(GamessListingTest, IndexesFromTheFileAreChecked) {
  // This line allows two basis functions, so orbital number 3 or a third coefficient row is out of
  // range in the cases that begin with it.
  const std::string basis = " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS =    2\n";
  const struct {
    const char* label;
    std::string text;
    const char* where;
  } cases[] = {
      {"state above 2000", "x\n STATE #2001  ENERGY =    6.2 EV\n OSCILLATOR STRENGTH = 0.1\n",
       "s.out:2:"},
      {"TDDFT table past 2000 states",
       [] {
         std::string t = " TDDFT EXCITATION ENERGIES\n h\n h\n";
         for (int i = 1; i <= 2001; ++i) t += " 1 A -75.0 5.0 0.0 248.0 0.01\n";
         return t;
       }(),
       "s.out:2004:"},
      {"orbital number above nbasis",
       basis + "          EIGENVECTORS\n ---\n\n                1   2   3\n", "s.out:5:"},
      {"more rows than basis functions",
       basis + "          EIGENVECTORS\n ---\n\n                1\n  -1.0\n  A\n"
               "    1  H  1  S     0.5\n    2  H  1  S     0.5\n    3  H  1  S     0.5\n",
       "s.out:10:"},
      {"orbital tables the file cannot hold",
       " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS =99999\n          EIGENVECTORS\n",
       "s.out:2:"},
      {"fragment table cut short",
       " Number of fragments:     3\n          E           DX       \n 1(A,0)\n", "s.out:3:"},
      {"bad coordinate", " COORDINATES OF ALL ATOMS ARE (ANGS)\n h\n h\n O 8.0 1.0 1.0 1.x\n",
       "s.out:4:"},
      {"nuclear charge of no element",
       " COORDINATES OF ALL ATOMS ARE (ANGS)\n h\n h\n O 999.0 1.0 1.0 1.0\n", "s.out:4:"},
      {"frequency header beyond the modes",
       " COORDINATES OF ALL ATOMS ARE (ANGS)\n h\n h\n O 8.0 1.0 1.0 1.0\n\n"
       " MODE   FREQUENCY, CM-1\n  3  100.0  1.0\n",
       "s.out:7:"},
      {"garbage in a frequency",
       " FREQUENCIES IN CM**-1\n                          1\n       FREQUENCY:     12x.34  \n",
       "s.out:3:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // EXPECT_THROW would not let the message be examined, so the exception is caught by hand, and
    // reaching the line after the call counts as a failure.
    try {
      (void)readGamessListing(m_dir.write("s.out", c.text));
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
  // Here the file cannot be opened at all, so just some standard exception is required and not a
  // ParseError.
  EXPECT_THROW((void)readGamessListing(m_dir.file("missing.out")), std::exception);
  // A listing cut anywhere reads without running past its end.
  const std::string whole = TempDir::read(data("water_opt_freq.out"));
  // The first cut is the empty file, and the next ones fall 97 characters apart, wherever that
  // lands in a line or number. A ParseError is an accepted outcome; another exception would escape
  // the catch and fail the test.
  for (std::size_t cut = 0; cut < whole.size(); cut += 97) {
    SCOPED_TRACE(cut);
    try {
      (void)readGamessListing(m_dir.write("cut.out", whole.substr(0, cut)));
    } catch (const model::ParseError&) {
    }
  }
}

TEST_F(GamessListingTest, ChargesFromTheTotalTableOnly) {
  // Cut from GAMESS-US 2018 listings: a UHF run prints the populations of each spin without
  // charges first; a parallel run interleaves another process's copy, populations only.
  const std::string coordinates =
      " COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE  X  Y  Z\n -----\n"
      " C   6.0   0.0 0.0 0.0\n H   1.0   1.0 0.0 0.0\n\n";
  // Rows of this table hold populations without charges, so nothing in it may be stored as a
  // charge.
  const std::string spin =
      "          TOTAL MULLIKEN AND LOWDIN ATOMIC POPULATIONS\n"
      "       ATOM         MULL.POP.                    LOW.POP.\n"
      "    1 C             3.078884                     3.061897\n"
      "    2 H             0.435788                     0.459511\n\n";
  // Each atom appears twice, once without and once with its charges. The rows with charges are the
  // ones to take: for carbon 6 - 5.944166 = 0.055834, for hydrogen 1 - 0.872780 = 0.127220.
  const std::string total =
      "          TOTAL MULLIKEN AND LOWDIN ATOMIC POPULATIONS\n"
      "       ATOM         MULL.POP.    CHARGE          LOW.POP.     CHARGE\n"
      "    1 C             5.944166                     5.920073\n"
      "    1 C             5.944166    0.055834         5.920073    0.079927\n"
      "    2 H             0.872780                     0.840070\n"
      "    2 H             0.872780    0.127220         0.840070    0.159930\n\n";
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"spin tables around the total one", coordinates + spin + total + spin},
      {"an empty table of the other process first",
       coordinates +
           "          TOTAL MULLIKEN AND LOWDIN ATOMIC POPULATIONS\n"
           "       ATOM         MULL.POP.                    LOW.POP.\n\n" +
           total},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const GamessListing g = readGamessListing(m_dir.write("uhf.out", c.text));
    // Both assertions come before the indexing below. A size of 2 also shows that the doubled rows
    // did not add atoms.
    ASSERT_TRUE(g.chargesRead);
    ASSERT_EQ(g.mulliken.size(), 2u);
    EXPECT_NEAR(g.mulliken[0], 0.055834, 1e-9);
    EXPECT_NEAR(g.mulliken[1], 0.127220, 1e-9);
    EXPECT_NEAR(g.lowdin[1], 0.159930, 1e-9);
  }
  // With the spin table alone the listing has no charges, and the flag says so instead of leaving
  // populations in their place.
  EXPECT_FALSE(readGamessListing(m_dir.write("spin.out", coordinates + spin)).chargesRead);
}

TEST_F(GamessListingTest, CountsAreBoundByTheFileNotByAFixedLimit) {
  // Large runs are read: the tables grow with what the listing prints.
  const std::string big = " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS = 6000\n";
  EXPECT_EQ(readGamessListing(m_dir.write("big.out", big)).nbasis, 6000);
  std::string fragments = " Number of fragments:  1200\n          E           DX       \n";
  for (int k = 1; k <= 1200; ++k) fragments += "    1(  F" + std::to_string(k) + "  ,  0)\n";
  // A listing cut off before the pair tables of its 1200 fragments gives no tables rather
  // than 1200 x 1200 of them.
  const GamessListing cut = readGamessListing(m_dir.write("fmo.out", fragments));
  EXPECT_EQ(cut.fmo.fragmentCount, 0);
  // Full tables would need 1200 x 1200 = 1,440,000 places each; at most a single unused one is
  // accepted here.
  EXPECT_LE(cut.fmo.tables[0].size(), 1u);
}

TEST_F(GamessListingTest, FmoTablesOfBothFormsAndDeltaQ) {
  const GamessListing g = readGamessListing(data("fmo3.out"));
  const FmoData& f = g.fmo;
  ASSERT_EQ(f.fragmentCount, 3);
  EXPECT_EQ(f.fragmentNames[1], "WAT1");
  EXPECT_EQ(f.fragmentNames[3], "ALA3");
  EXPECT_EQ(g.coordinateBlocks, 0);
  // The older table came last: its values stay, Ees, Eex and Ect+mix are 0 and no pair is a
  // connected dimer, but the flags of the decomposed table before it stay set.
  EXPECT_EQ(f.state, 2);
  EXPECT_FLOAT_EQ(f.at(FmoTable::Etot, 2, 1), -10.8f);
  EXPECT_FLOAT_EQ(f.at(FmoTable::Etot, 1, 2), -10.8f);
  EXPECT_FLOAT_EQ(f.at(FmoTable::Ees, 3, 2), 0.0f);
  EXPECT_FLOAT_EQ(f.at(FmoTable::EijEiEj, 3, 1), -1.5f);
  EXPECT_FLOAT_EQ(f.at(FmoTable::dDijVij, 3, 2), 0.05f);
  // Energies are the same for a pair in either order, but the charge transfer changes its sign
  // when the two fragments are swapped.
  EXPECT_FLOAT_EQ(f.at(FmoTable::Qij, 2, 1), 0.02f);
  EXPECT_FLOAT_EQ(f.at(FmoTable::Qij, 1, 2), -0.02f);
  EXPECT_FLOAT_EQ(f.at(FmoTable::R, 1, 3), 3.1f);
  EXPECT_FALSE(f.CheckEesEnabled);
  EXPECT_EQ(f.caption, "PIEDA fmo3.out");
  // The diagonal has no pair and must stay 0. The last table is left out of the loop.
  for (int t = 0; t < kFmoTableCount - 1; ++t)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.at(static_cast<FmoTable>(t), i, i), 0.0f);
  // The value goes with the second index: fragment 2 has -0.034 in row 1 as well as in row 3.
  EXPECT_FLOAT_EQ(f.at(FmoTable::deltaQ, 1, 2), -0.034f);
  EXPECT_FLOAT_EQ(f.at(FmoTable::deltaQ, 3, 2), -0.034f);
  EXPECT_FLOAT_EQ(f.minimum[static_cast<int>(FmoTable::deltaQ)], -0.034f);
  EXPECT_FLOAT_EQ(f.maximum[static_cast<int>(FmoTable::deltaQ)], 0.022f);

  // The decomposed table alone: the pair below -9000 is flagged and left out of the ranges;
  // the wide value without a leading blank is cut by columns.
  std::string text = TempDir::read(data("fmo3.out"));
  // Cuts from the heading of the older table up to the IFG section. The second argument of erase
  // is a length, hence the subtraction of the two positions.
  text.erase(text.find("\n\n    I    J DL  Z    R   Q(I->J)   --------"),
             text.find("\n\n   IFG") - text.find("\n\n    I    J DL  Z    R   Q(I->J)   --------"));
  const FmoData p = readGamessListing(m_dir.write("pieda.out", text)).fmo;
  // State 1 marks the decomposed table and state 2 the older one, so with the older table gone the
  // three parts of the energy are enabled as well.
  EXPECT_EQ(p.state, 1);
  EXPECT_TRUE(p.CheckEesEnabled && p.CheckEexEnabled && p.CheckEctmixEnabled);
  EXPECT_EQ(p.connectedDimer[3][1], 1);
  EXPECT_EQ(p.connectedDimer[1][3], 1);
  EXPECT_EQ(p.connectedDimer[2][1], 0);
  // The flagged pair keeps its printed values in the tables, although they do not count towards
  // the ranges.
  EXPECT_FLOAT_EQ(p.at(FmoTable::Etot, 3, 1), -9999.0f);
  EXPECT_FLOAT_EQ(p.at(FmoTable::EijEiEj, 1, 3), -9990.0f);
  EXPECT_FLOAT_EQ(p.at(FmoTable::Ees, 3, 1), -5000.0f);
  EXPECT_FLOAT_EQ(p.at(FmoTable::Ectmix, 2, 1), -4.822f);
  EXPECT_FLOAT_EQ(p.at(FmoTable::Eex, 2, 3), 0.4f);
  EXPECT_FLOAT_EQ(p.at(FmoTable::Qij, 1, 3), 0.0456f);
  const int etot = static_cast<int>(FmoTable::Etot), ees = static_cast<int>(FmoTable::Ees);
  EXPECT_FLOAT_EQ(p.minimum[etot], -12.222f);
  EXPECT_FLOAT_EQ(p.maximum[etot], 0.0f);
  // Pair 3-1 is left out of the range of Ees too: its -5000 is above the limit of -9000, but the
  // pair was flagged by its total, so the minimum is -10.5.
  EXPECT_FLOAT_EQ(p.minimum[ees], -10.5f);
  EXPECT_FLOAT_EQ(p.maximum[static_cast<int>(FmoTable::Eex)], 3.1f);
  // The caption is built from the name of the file read, so the edited copy changes it.
  EXPECT_EQ(p.caption, "PIEDA pieda.out");
}

}  // namespace
}  // namespace qm::gamess
