/*
 * Checks the Gaussian log reader by parsing small fixture logs and comparing the returned
 * GaussianLog with numbers known from the text. Many tests edit a fixture in memory, write the
 * result into the test folder and read it back, so one log serves for several formats and faults.
 * The second argument of readGaussianLog picks a full read with 0 or a header-only read with 1.
 * Atom lists and their charges are indexed from 0, while orbitals, vibrations and excited states
 * are indexed from 1, which the assertions rely on. Input that cannot be read must end in a
 * ParseError, and its message is checked too.
 */
#include "engines/qm/gaussian/gaussian_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fileio/tests/fileio_fixture.h"
#include "model/parse_error.h"

namespace qm::gaussian {
namespace {

class GaussianLogTest : public fileio::testing::FileioTest {
 protected:
  // The fixture with `from` replaced by `to` (once), written into the test folder.
  std::string variant(const std::string& from, const std::string& to, const char* name) {
    std::string text =
        model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
    // Finds the first occurrence only. A phrase that the log repeats keeps its later copies, so an
    // edit has to name text whose first copy is the one that matters.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The check above does not stop the test, and replacing at npos would throw out_of_range and
    // hide its message. The unedited log is written instead.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return m_dir.write(name, text);
  }
};

TEST_F(GaussianLogTest, ReadsAnOptimisationWithOrbitals) {
  const GaussianLog g = readGaussianLog(std::string(QV_TEST_DATA_DIR) + "/water_opt.log", 0);
  // The input is rebuilt from the listing with CR LF line ends: the % lines and route, a blank
  // line, the title, a blank line, then charge and multiplicity as "0 1".
  EXPECT_EQ(g.keywordText,
            "%nprocshared=2\r\n%chk=water.chk\r\n# hf/sto-3g opt pop=full gfprint\r\n\r\nwater"
            "\r\n\r\n0 1");
  EXPECT_EQ(g.status, kOrbitalsRead);
  // The last standard orientation wins.
  ASSERT_EQ(g.atoms.size(), 3u);
  EXPECT_EQ(g.atoms[0].element, 8);
  EXPECT_DOUBLE_EQ(g.atoms[0].z, 0.127);
  EXPECT_DOUBLE_EQ(g.atoms[2].y, -0.758);
  EXPECT_EQ(g.homo, 5);
  // A closed shell has as many beta as alpha electrons, so both counts are 5 although no beta
  // block is printed and betaflag stays false.
  EXPECT_EQ(g.homob, 5);
  EXPECT_EQ(g.nbasis, 7);
  EXPECT_EQ(g.nbsuse, 7);
  EXPECT_EQ(g.basisLabel, "STO-3G");
  EXPECT_EQ(g.ni, 7);
  EXPECT_EQ(g.nj, 7);
  // First and last orbital number of the printed block, both inclusive: 1 to 7 here, since the log
  // prints the whole set.
  EXPECT_EQ(g.neigen1, 1);
  EXPECT_EQ(g.neigen2, 7);
  EXPECT_FALSE(g.betaflag);
  EXPECT_DOUBLE_EQ(g.moEnergy[1], -20.25158);
  EXPECT_DOUBLE_EQ(g.moEnergy[7], 0.69266);
  EXPECT_DOUBLE_EQ(g.alpha.at(1, 1), 0.99421);
  EXPECT_DOUBLE_EQ(g.alpha.at(7, 7), 0.81545);
  // An off-diagonal element. The two diagonal checks above would still pass if rows and columns
  // were swapped; this one ties down their order.
  EXPECT_DOUBLE_EQ(g.alpha.at(6, 3), 0.44237);
  ASSERT_TRUE(g.mullikenRead);
  EXPECT_DOUBLE_EQ(g.mulliken[0], -0.366217);
  ASSERT_TRUE(g.dipoleRead);
  // The two slots differ in sign alone, so this pair catches both a lost minus and a shift by one
  // slot.
  EXPECT_DOUBLE_EQ(g.dipole[2], -1.7138);
  EXPECT_DOUBLE_EQ(g.dipole[3], 1.7138);
  // The archive entry, with fields carried across its lines.
  ASSERT_EQ(g.archiveCount, 3);
  // Fields are kept as text. The row is the atom counted from 1 and the column the coordinate
  // counted from 0, so [3][2] is the third atom's z.
  EXPECT_EQ(g.archive[3][2], "-0.508");
  EXPECT_EQ(g.archive[1][2], "0.127");
}

TEST_F(GaussianLogTest, OrbitalEnergiesComeFromTheEigenvalueLinesEveryRunPrints) {
  // Without pop=full there is no coefficient block; wide values run into each other.
  const GaussianLog g = readGaussianLog(
      variant("Molecular Orbital Coefficients", "Orbital Coefficients skipped", "e.log"), 0);
  // Changing the heading hides the coefficient table, so the status says there is nothing to plot,
  // while the energies below still come from the listing.
  EXPECT_EQ(g.status, kNoOrbitals);
  EXPECT_EQ(g.neigen1, 1);
  EXPECT_EQ(g.neigen2, 7);
  // Seven orbitals need eight slots, because slot 0 is unused and an orbital's number is its
  // index.
  ASSERT_EQ(g.moEnergy.size(), 8u);
  EXPECT_DOUBLE_EQ(g.moEnergy[1], -20.25158);
  EXPECT_DOUBLE_EQ(g.moEnergy[6], 0.58180);
  EXPECT_DOUBLE_EQ(g.moEnergy[7], 0.69266);
  std::string text =
      model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  // The edited values touch, so splitting at blanks would fail. Both texts are 23 characters long:
  // "--" and a blank, then two fields of ten. Thus " -20.25158" becomes "-120.25158" and "
  // -1.25754" becomes "-101.25754" with no column moved. The second pair hides the coefficient
  // block, which would otherwise supply the energies.
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"--  -20.25158  -1.25754", "-- -120.25158-101.25754"},
        {"Molecular Orbital Coefficients", "Orbital Coefficients"}})
    text.replace(text.find(from), from.size(), to);
  const GaussianLog wide = readGaussianLog(m_dir.write("w.log", text), 0);
  EXPECT_DOUBLE_EQ(wide.moEnergy[1], -120.25158);
  EXPECT_DOUBLE_EQ(wide.moEnergy[2], -101.25754);
  // An open shell: the beta lines give the beta energies.
  const GaussianLog uhf = readGaussianLog(std::string(QV_TEST_DATA_DIR) + "/oh_uhf_td.log", 0);
  // Orbital 6 lies above the five occupied alpha orbitals and beta orbital 4 is the highest
  // occupied beta one, so mixing up the two spins would show.
  EXPECT_DOUBLE_EQ(uhf.moEnergy[6], 0.61);
  EXPECT_DOUBLE_EQ(uhf.moEnergyBeta[4], -0.38);
}

// Every real log with orbital coefficients: each spin's block is numbered from the first orbital
// it prints (the whole set, or from near the frontier with pop=regular), and each orbital the
// block prints gets that block's energy.
TEST_F(GaussianLogTest, EveryCorpusLogNumbersItsOrbitalBlocksAsPrinted) {
  namespace fs = std::filesystem;
  const fs::path corpus = qvSourcePath("../shared/engine-outputs");
  // The corpus lies outside the test data and may be absent, in which case the test is skipped
  // instead of failed.
  if (!fs::is_directory(corpus)) GTEST_SKIP() << corpus << " is not there";
  // Counts the logs that were really compared. Without the minimum at the end, a corpus in which
  // no log matched would pass with nothing tested.
  int swept = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().string().find("Gaussian") == std::string::npos)
      continue;
    const std::string text = model::testing::TempDir::read(entry.path().string());
    // The head of each spin's first block: its first orbital number and first energy.
    std::vector<std::pair<int, double>> heads;
    for (const char* spin :
         {"Alpha Molecular Orbital Coefficients", "Beta Molecular Orbital Coefficients"}) {
      std::size_t at = text.find(spin);
      if (at == std::string::npos) break;
      // The copy starts in the middle of the heading line, so the first getline takes the rest of
      // that line and the next three give the orbital numbers, the occupation kinds and the
      // energies.
      std::istringstream lines(text.substr(at));
      std::string line, numbers, kinds, energies;
      std::getline(lines, line);
      std::getline(lines, numbers);
      std::getline(lines, kinds);
      std::getline(lines, energies);
      const std::size_t dashes = energies.find("--");
      if (dashes == std::string::npos) break;
      // stoi and stod stop at the first character that does not fit, so from a line of several
      // columns they take just the leftmost. This is a second, simpler reading of the log to hold
      // the parser against.
      heads.emplace_back(std::stoi(numbers), std::stod(energies.substr(dashes + 2)));
    }
    // Two heads mean that both spins were found. Logs with one spin or none are passed over and do
    // not count as swept.
    if (heads.size() != 2) continue;
    SCOPED_TRACE(entry.path().string());
    const GaussianLog g = readGaussianLog(m_dir.write("corpus.log", text), 0);
    ASSERT_TRUE(g.betaflag);
    EXPECT_EQ(g.neigen1, heads[0].first);
    EXPECT_EQ(g.neigenb1, heads[1].first);
    // The index is the printed orbital number, not the position in the block: a block starting at
    // orbital 5 has its first energy in slot 5. The at() call throws if the table is too short for
    // that.
    EXPECT_DOUBLE_EQ(g.moEnergy.at(static_cast<std::size_t>(heads[0].first)), heads[0].second);
    EXPECT_DOUBLE_EQ(g.moEnergyBeta.at(static_cast<std::size_t>(heads[1].first)), heads[1].second);
    ++swept;
  }
  // Full prints and at least one partial (Ethane.mp5.log starts its blocks at orbital 5).
  EXPECT_GE(swept, 4);
}

TEST_F(GaussianLogTest, KeywordOnlyReadStopsAfterTheChargeLine) {
  // With 1 the reader stops at the charge line, so the geometry that follows in the log must leave
  // no atoms behind.
  const GaussianLog g = readGaussianLog(std::string(QV_TEST_DATA_DIR) + "/water_opt.log", 1);
  EXPECT_TRUE(g.headerRead);
  EXPECT_EQ(g.status, kNoOrbitals);
  EXPECT_TRUE(g.atoms.empty());
  // The last three characters are charge and multiplicity, which shows that the charge line itself
  // was still read.
  EXPECT_EQ(g.keywordText.substr(g.keywordText.size() - 3), "0 1");
}

TEST_F(GaussianLogTest, StatusAndOrientationRules) {
  // The first two rows change what can be plotted and leave the geometry at 0.127. The third
  // inserts a whole block with one oxygen at 9.0 just before the end, so the z expected changes
  // while the orbitals stay readable.
  const struct {
    const char* label;
    const char* from;
    const char* to;
    int status;
    double oxygenZ;
  } cases[] = {
      {"no gfprint: orbitals without basis print", " AO basis set (Overlap", " Basis set (Overlap",
       kNoBasisPrint, 0.127},
      {"no orbital block", "Molecular Orbital Coefficients", "Orbital Coefficients skipped",
       kNoOrbitals, 0.127},
      // An input orientation after the standard one is a later geometry printed without
      // symmetry (a dynamics run turns it off after its start): the last block stands.
      {"input orientation after the standard one", " Normal termination",
       "                          Input orientation:\n ----\n head\n head\n ----\n"
       "      1          8           0        9.000000    9.000000    9.000000\n ----\n"
       " Normal termination",
       kOrbitalsRead, 9.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const GaussianLog g = readGaussianLog(variant(c.from, c.to, "v.log"), 0);
    EXPECT_EQ(g.status, c.status);
    // Asserted, not expected, because the next line indexes the first atom.
    ASSERT_FALSE(g.atoms.empty());
    EXPECT_DOUBLE_EQ(g.atoms[0].z, c.oxygenZ);
  }
}

TEST_F(GaussianLogTest, ReadsOnlyInputOrientationsAndDummies) {
  std::string text =
      model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  // Without standard orientations the last input orientation counts; -1 and -2 are the
  // dummy and ghost atoms.
  for (std::size_t at; (at = text.find("Standard orientation")) != std::string::npos;)
    text.replace(at, 8, "Ignored ");
  const std::string old = "      3          1           0";
  // The search starts at the last input orientation, so the third atom changes in that block
  // alone; earlier blocks still show a hydrogen there. Since that last block is the one that
  // counts, the -2 must reach the result.
  text.replace(text.find(old, text.rfind("Input orientation")), old.size(),
               "      3         -2           0");
  const GaussianLog g = readGaussianLog(m_dir.write("i.log", text), 0);
  ASSERT_EQ(g.atoms.size(), 3u);
  EXPECT_DOUBLE_EQ(g.atoms[0].z, 0.127);
  // A type of -2 is stored as element 109 and keeps its place in the list, so the atom count stays
  // 3 and later atom numbers do not shift.
  EXPECT_EQ(g.atoms[2].element, 109);
  EXPECT_DOUBLE_EQ(g.mulliken[2], 0.0);  // ghost atoms carry no charge
}

TEST_F(GaussianLogTest, BasisLabels) {
  // Known sets get their usual spelling, with (d) turned into one star and (d,p) into two. A set
  // without such a form, like 6-311++g(3df,3pd), keeps its name as given.
  const struct {
    const char* name;
    const char* label;
  } cases[] = {{"sto-3g", "STO-3G"},
               {"6-31g(d)", "6-31G*"},
               {"6-31g(d,p)", "6-31G**"},
               {"6-311++g(d,p)", "6-311++G**"},
               {"lanl2dz", "LANL2DZ"},
               {"def2tzvp", "def2-tzvp"},
               {"aug-cc-pvdz", "aug-cc-pvdz"},
               {"6-311++g(3df,3pd)", "6-311++g(3df,3pd)"},
               {"", "OTHERS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(basisLabelOf(c.name), c.label);
  }
  // A basis name holding a comma is read whole.
  const GaussianLog g = readGaussianLog(
      variant(" Standard basis: STO-3G (5D, 7F)", " Standard basis: 6-31G(d,p) (6D, 7F)", "b.log"),
      0);
  // Stopping at the first comma would leave "6-31G(d", which could not give the two-star label.
  EXPECT_EQ(g.basisLabel, "6-31G**");
}

// Lines the grammar allows in other forms or leaves out: the log is read, whatever the
// version printed.
TEST_F(GaussianLogTest, ReadsTheFormsOfOptionalAndVersionedLines) {
  // Like variant, but for any fixture and for several edits. They are applied in order, each to
  // the text the previous one left, so an earlier replacement can hide or supply the text a later
  // one looks for.
  const auto edited = [this](const char* fixture,
                             const std::vector<std::pair<std::string, std::string>>& edits,
                             const char* name) {
    std::string text = model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/" + fixture);
    for (const auto& [from, to] : edits) {
      const std::size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return m_dir.write(name, text);
  };
  // Without pop=full an open shell prints its beta energies on eigenvalue lines only, indented
  // two blanks.
  {
    const GaussianLog g = readGaussianLog(
        edited("oh_uhf_td.log",
               {{"     Alpha Molecular Orbital Coefficients:", "     (coefficients not printed)"},
                {"     Beta Molecular Orbital Coefficients:", "     (coefficients not printed)"}},
               "open.log"),
        0);
    // With both coefficient headings hidden, the beta eigenvalue lines are all that is left to
    // show an open shell.
    EXPECT_TRUE(g.betaflag);
    EXPECT_EQ(g.homob, 4);
    // Six beta orbitals plus the unused slot 0.
    ASSERT_EQ(g.moEnergyBeta.size(), 7u);
    EXPECT_DOUBLE_EQ(g.moEnergyBeta[1], -20.23);
    EXPECT_DOUBLE_EQ(g.moEnergyBeta[6], 0.66);
  }
  // The semi-empirical UHF words its electron counts in a sentence; a relativistic run names
  // the uncontracted basis's size with NBsUse= in a line of its own kind.
  {
    // The second edit puts a line with "NBsUse=    18." ahead of the genuine one. A reader that
    // took the first match would report 18 functions and size the tables by it; the expected 6
    // comes from the line after.
    const GaussianLog g =
        readGaussianLog(edited("oh_uhf_td.log",
                               {{"     5 alpha electrons        4 beta electrons",
                                 " UHF calculation: 5 alpha electrons, 4 beta electrons."},
                                {" NBsUse=     6 1.00D-06",
                                 " RelInt: Using uncontracted basis, NUniq=    18 NBsUse=    18.\n "
                                 "NBsUse=     6 1.00D-06"}},
                               "sentence.log"),
                        0);
    EXPECT_EQ(g.homo, 5);
    EXPECT_EQ(g.homob, 4);
    EXPECT_EQ(g.nbsuse, 6);
    // The column count of the coefficient table follows the genuine NBsUse as well.
    EXPECT_EQ(g.nj, 6);
  }
  // A log cut inside its coefficient block keeps the energies of its eigenvalue lines and no
  // orbitals to plot.
  for (const char* cut :
       {"     Molecular Orbital Coefficients:\n", "   2        2S          0.02585"}) {
    SCOPED_TRACE(cut);
    std::string text =
        model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
    // The length is added so that the cut text itself stays as the last thing in the file.
    text = text.substr(0, text.find(cut) + std::strlen(cut));
    const GaussianLog g = readGaussianLog(m_dir.write("cut.log", text), 0);
    EXPECT_EQ(g.status, kNoOrbitals);
    // Rows read before the cut are given up: a partly filled table reported with its size could be
    // plotted as if it were whole.
    EXPECT_EQ(g.ni, 0);
    ASSERT_EQ(g.moEnergy.size(), 8u);
    EXPECT_DOUBLE_EQ(g.moEnergy[1], -20.25158);
    EXPECT_DOUBLE_EQ(g.moEnergy[7], 0.69266);
  }
  // The high-precision print of three modes or fewer, which runs into the ordinary one, adds
  // no mode of its own.
  {
    // The edit swaps a five-column head for a three-column one, the width the ordinary print uses
    // too, so width cannot tell them apart. Counting these three on top of the ordinary six would
    // give 9 modes.
    const GaussianLog g = readGaussianLog(
        edited("h2co_freq.log",
               {{"                                  1         2         3         4         5\n"
                 "                                 B1        B2        A1        A1        B2\n"
                 "                   Frequencies --  1335.8785  1383.7470  1679.0215  2028.1960  "
                 "3160.6525\n"
                 " \n",
                 "                           1         2         3\n"
                 "                           B1        B2        A1\n"
                 "       Frequencies ---  1335.8785  1383.7470  1679.0215\n"
                 "    IR Intensities ---     4.1183    20.0557    14.5426\n"
                 " Coord Atom Element:\n"
                 "   1     1     6          1.00000   0.00000   0.00000\n"}},
               "hp.log"),
        0);
    EXPECT_EQ(g.vibCount, 6);
    // First and last mode are both checked, since extra modes taken from the other print would
    // shift the numbering and move one of them.
    EXPECT_DOUBLE_EQ(g.freq[1], 1335.8785);
    EXPECT_DOUBLE_EQ(g.freq[6], 3233.4431);
    EXPECT_DOUBLE_EQ(g.ir[1], 4.1183);
  }
}

TEST_F(GaussianLogTest, MalformedLogNamesFileAndLine) {
  // The last field is looked for in the error message. It is a file and line where the line is
  // known, the file name alone where it is left open, or a phrase of the message. In the archive
  // row the edit gives the entry two oxygens in front of its two hydrogens, 4 atoms against the 3
  // that were read.
  const struct {
    const char* label;
    const char* from;
    const char* to;
    const char* found;
  } cases[] = {
      {"charge not a number", "Charge =  0 Multiplicity = 1", "Charge =  x Multiplicity = 1",
       "bad.log:25:"},
      {"electron count", "     5 alpha electrons", "     five alpha electrons", "bad.log:"},
      {"orbital beyond NBsUse", " NBsUse=     7", " NBsUse=     5", "bad.log:"},
      // The tables would be sized by the count alone.
      {"a basis the file cannot hold", " NBasis=     7", " NBasis= 99999", "basis functions"},
      {"coefficient", "   1 1   O  1S          0.99421", "   1 1   O  1S          0.99x21",
       "bad.log:"},
      {"archive atoms beyond the atoms read", "water\\\\0,1\\O,0.,0.,0.127",
       "w\\\\0,1\\O,0,0,0\\O,0,0,1", "bad.log:177:"},
      {"file ends in an orientation block", " SCF Done:  E(RHF) =  -74.9659011170", "", "bad.log:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = variant(c.from, c.to, "bad.log");
    // This row needs a cut that a replacement cannot make. The text ends just before the last line
    // for atom 2, so the final orientation block holds one atom and lacks its closing rule.
    if (std::string(c.label).rfind("file ends", 0) == 0) {
      std::string text = model::testing::TempDir::read(path);
      const std::size_t cut = text.rfind("      2          1           0");
      path = m_dir.write("bad.log", text.substr(0, cut));
    }
    // Written as try and catch because the message has to be examined; a read that returns
    // normally is reported as a failure.
    try {
      (void)readGaussianLog(path, 0);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.found), std::string::npos) << e.what();
    }
  }
}

TEST_F(GaussianLogTest, RouteWordsPastTheThirtiethAreDroppedWithAWarning) {
  std::string route = " #";
  // Counting the # there are 33 words, so the thirtieth is w29 and the three left over are w30,
  // w31 and w32, as the warning lists them.
  for (int i = 1; i <= 32; ++i) route += " w" + std::to_string(i);
  std::vector<std::string> warnings;
  const GaussianLog g =
      readGaussianLog(variant(" # hf/sto-3g opt pop=full gfprint", route, "r.log"), 1,
                      [&](const std::string& w) { warnings.push_back(w); });
  // All dropped words share one warning. It goes to the callback and is not an error, so the read
  // still returns its result.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("WARNING: ", 0), 0u);
  EXPECT_NE(warnings[0].find(": w30 w31 w32"), std::string::npos) << warnings[0];
  // The wrap below follows from the lengths: # is 1 character, w1 to w9 add 9 * 3 = 27 and w10 to
  // w14 add 5 * 4 = 20, which makes 48. Another " w15" would reach 52, past the limit of 50.
  EXPECT_EQ(g.keywordText.find("w31"), std::string::npos);
  // Wrapped at 50 characters.
  EXPECT_NE(g.keywordText.find("w14\r\nw15"), std::string::npos) << g.keywordText;
}

TEST_F(GaussianLogTest, ReadsFrequenciesAfterTheHighPrecisionPrint) {
  const GaussianLog g = readGaussianLog(std::string(QV_TEST_DATA_DIR) + "/h2co_freq.log", 0);
  ASSERT_TRUE(g.vibrationsRead);
  // The log prints its modes twice, first in high precision and then in the ordinary form. Six and
  // not twelve shows that they were taken once.
  EXPECT_EQ(g.vibCount, 6);
  EXPECT_EQ(g.irCount, 6);
  EXPECT_EQ(g.ramanCount, 6);
  EXPECT_EQ(g.depolPCount, 6);
  EXPECT_EQ(g.depolUCount, 6);
  // The log has no such column, so the count stays 0 while the others reach the number of modes.
  EXPECT_EQ(g.vcdCount, 0);
  // The ordinary print sets three modes side by side, so modes 1 and 3 are the outer columns of
  // the first group and mode 6 is the last column of the second. An error in splitting columns or
  // in carrying the number across groups would show.
  const struct {
    int mode;
    double freq, ir, raman, depolP;
    int atom;
    double x, y, z;
  } modes[] = {
      {1, 1335.8785, 4.1183, 0.9513, 0.75, 1, 1.00, 0.00, 0.00},
      {3, 1679.0215, 14.5426, 11.6201, 0.5638, 3, 0.50, 0.00, 0.00},
      {6, 3233.4431, 69.3203, 127.4560, 0.1627, 4, 0.00, -0.10, -0.20},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    const auto k = static_cast<std::size_t>(m.mode);
    EXPECT_DOUBLE_EQ(g.freq[k], m.freq);
    EXPECT_DOUBLE_EQ(g.ir[k], m.ir);
    EXPECT_DOUBLE_EQ(g.raman[k], m.raman);
    EXPECT_DOUBLE_EQ(g.depolP[k], m.depolP);
    const auto a = static_cast<std::size_t>(m.atom);
    // The atom is the first index and the mode the second, both counted from 1.
    EXPECT_DOUBLE_EQ(g.vecX[a][k], m.x);
    EXPECT_DOUBLE_EQ(g.vecY[a][k], m.y);
    EXPECT_DOUBLE_EQ(g.vecZ[a][k], m.z);
  }
  EXPECT_EQ(g.status, kNoOrbitals);
}

TEST_F(GaussianLogTest, ReadsAnOpenShellExcitedStateRun) {
  const GaussianLog g = readGaussianLog(std::string(QV_TEST_DATA_DIR) + "/oh_uhf_td.log", 0);
  // Five alpha and four beta electrons leave one unpaired, which gives a multiplicity of 5 - 4 + 1
  // = 2.
  EXPECT_EQ(g.multiplicity, 2);
  EXPECT_EQ(g.status, kNoBasisPrint);  // pop=full without gfprint
  EXPECT_TRUE(g.betaflag);
  EXPECT_EQ(g.homo, 5);
  EXPECT_EQ(g.homob, 4);
  EXPECT_EQ(g.ni, 6);
  EXPECT_EQ(g.nj, 6);
  EXPECT_EQ(g.nib, 6);
  EXPECT_EQ(g.njb, 6);
  EXPECT_EQ(g.neigenb1, 1);
  // Orbital 5 is occupied for alpha but empty for beta, so a positive energy here shows that the
  // beta values are kept apart.
  EXPECT_DOUBLE_EQ(g.moEnergyBeta[5], 0.15);
  EXPECT_DOUBLE_EQ(g.moEnergy[6], 0.61);
  EXPECT_DOUBLE_EQ(g.beta.at(6, 6), -0.95);
  ASSERT_TRUE(g.spinRead);
  EXPECT_DOUBLE_EQ(g.mulliken[0], -0.21);
  // Charge and spin density are separate lists over the same atoms, both indexed from 0.
  EXPECT_DOUBLE_EQ(g.spin[0], 1.05);
  ASSERT_TRUE(g.espRead);
  EXPECT_DOUBLE_EQ(g.esp[1], 0.401234);
  EXPECT_DOUBLE_EQ(g.dipole[2], -1.2345);
  EXPECT_EQ(g.excCount, 2);
  EXPECT_DOUBLE_EQ(g.states[1].wavelength, 307.35);
  EXPECT_DOUBLE_EQ(g.states[2].strength, 0.0080);
  EXPECT_EQ(g.transDipoleCount, 2);
  // Components are scaled by 2.54175 while reading: -0.3 becomes -0.762525 and 0.1 becomes
  // 0.254175. The comparison allows a small tolerance because the product may round differently.
  EXPECT_NEAR(g.transDipoles[2][2], -0.3 * 2.54175, 1e-12);
  EXPECT_NEAR(g.transDipoles[1][3], 0.1 * 2.54175, 1e-12);
  // An open shell writes both coefficient files.
  const PlotFilesInput plot = plotFilesOf(g);
  EXPECT_TRUE(plot.openShell);
  EXPECT_EQ(plot.betaRows, 6);
}

TEST_F(GaussianLogTest, ReadsShieldingsAndOniomCharges) {
  const GaussianLog g = readGaussianLog(std::string(QV_TEST_DATA_DIR) + "/ch4_oniom_nmr.log", 0);
  // Takes the last line of the keyword text. A layered run has several charge and multiplicity
  // pairs, and all three must be kept, in order, on that one line.
  EXPECT_EQ(g.keywordText.substr(g.keywordText.rfind("\r\n") + 2), "0 1 0 1 0 1");
  ASSERT_TRUE(g.nmrRead);
  EXPECT_EQ(g.nmrLabel, "SCF GIAO Magnetic shielding");
  // One shielding per atom, indexed from 0: five for methane, matching the atom count checked
  // below.
  ASSERT_EQ(g.nmrShield.size(), 5u);
  EXPECT_DOUBLE_EQ(g.nmrShield[0], 211.9816);
  EXPECT_DOUBLE_EQ(g.nmrShield[4], 32.9451);
  EXPECT_EQ(g.atoms.size(), 5u);
}

TEST_F(GaussianLogTest, IndexesFromTheFileAreChecked) {
  // Numbers in the log that serve as an index or a table size are tried out of range or
  // unreadable. With NBasis 5 the log still prints six functions, and an NBsUse of 9 exceeds the 7
  // basis functions. The count of 2000000000 has to be refused before a table of that size is
  // requested.
  const struct {
    const char* label;
    const char* file;
    const char* from;
    const char* to;
  } cases[] = {
      {"state number past 2000", "oh_uhf_td.log", "Excited State   2:", "Excited State 2001:"},
      {"state number not a number", "oh_uhf_td.log", "Excited State   2:", "Excited State   x:"},
      {"basis functions past NBasis", "oh_uhf_td.log", " NBasis=     6", " NBasis=     5"},
      // Coefficient tables of 2e9 rows the file could never hold.
      {"NBasis past what the file holds", "water_opt.log", " NBasis=     7", " NBasis=2000000000"},
      {"NBsUse past NBasis", "water_opt.log", " NBsUse=     7", " NBsUse=     9"},
      {"frequency not a number", "h2co_freq.log", "IR Inten    --   102.6384",
       "IR Inten    --   1o2.6384"},
      {"shielding not a number", "ch4_oniom_nmr.log", "Isotropic =   211.9816",
       "Isotropic =   2x1.9816"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/" + c.file);
    const std::size_t at = text.find(c.from);
    // Stops the test here, because replacing at npos below would throw.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.from), c.to);
    const std::string path = m_dir.write("idx.log", text);
    try {
      (void)readGaussianLog(path, 0);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      // The message must begin with the full path and a colon, which is stricter than finding the
      // file name somewhere inside it.
      EXPECT_EQ(std::string(e.what()).rfind(path + ":", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace qm::gaussian
