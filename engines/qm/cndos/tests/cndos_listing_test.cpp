#include "engines/qm/cndos/cndos_listing.h"

#include "engines/qm/cndos/forms/cndos_listing_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/output_store.h"
#include "engines/qm/hooks.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace qm::cndos {
namespace {

class CndosListingTest : public fileio::testing::FileioTest {
 protected:
  void TearDown() override {
    KeywordText.clear();
    TailText.clear();
    FileioTest::TearDown();
  }
  // A listing of the test data copied into `folder` of the test's own: an import writes its
  // plot files beside it.
  std::string copiedListing(const char* name, const char* folder) {
    const std::filesystem::path to = m_dir.path() / folder;
    std::filesystem::create_directories(to);
    std::filesystem::copy_file(std::string(QV_TEST_DATA_DIR) + "/" + name, to / name);
    return (to / name).string();
  }
};

TEST_F(CndosListingTest, ReadsTheListing) {
  const CndosListing r = readCndosListing(std::string(QV_TEST_DATA_DIR) + "/thiophene.lst", 0);
  EXPECT_EQ(r.occupied, 12);
  // The table holds 1005 rows; the first 1000 are kept.
  ASSERT_EQ(r.excitations.size(), 1000u);
  EXPECT_DOUBLE_EQ(r.excitations[0].wavelength, 200.1);
  EXPECT_DOUBLE_EQ(r.excitations[2].strength, 0.003);
  EXPECT_EQ(r.mulliken.size(), 5u);
  EXPECT_DOUBLE_EQ(r.mulliken[0], -0.2);
  EXPECT_TRUE(r.dipoleRead);
  EXPECT_DOUBLE_EQ(r.dipole[1], -0.25);
  EXPECT_DOUBLE_EQ(r.dipole[3], 0.559);
  // The second geometry block wins.
  ASSERT_EQ(r.atoms.size(), 5u);
  EXPECT_EQ(r.atoms[0].element, 16);
  EXPECT_DOUBLE_EQ(r.atoms[1].x, 1.8);
  EXPECT_EQ(r.echo.substr(0, 9), "thiophene");
  EXPECT_NE(r.echo.find(" CNDO SINGLET SPD NOINTER"), std::string::npos);
  EXPECT_EQ(r.percent, "% CI 60 configurations\r\n");
  EXPECT_EQ(ReadCNDOSSpectrum(std::string(QV_TEST_DATA_DIR) + "/thiophene.lst").size(), 1000u);
}

TEST_F(CndosListingTest, PrePlotFillsTheStoreOnlyAfterAWholeRead) {
  model::MoleculeStore& s = model::Store();
  s.MoLogFile = std::string(QV_TEST_DATA_DIR) + "/thiophene.lst";
  EXPECT_EQ(cndos_PrePlot0(), 1);
  EXPECT_EQ(s.AtomCount, 5);
  EXPECT_EQ(s.AtomSymbol[1], "S");
  EXPECT_EQ(s.MoHomo, 12);
  EXPECT_EQ(s.ExcCount, 1000);
  EXPECT_DOUBLE_EQ(s.ExcTransition[1], 200.1);
  EXPECT_EQ(s.MullikenCount, 5);
  EXPECT_EQ(s.DipoleSet, 1);
  EXPECT_EQ(KeywordText.substr(0, 9), "thiophene");

  const std::string bad = m_dir.path().string() + "/bad.lst";
  std::ofstream(bad) << " Mulliken atomic charges:\n\n 1 S -0.2x\n";
  s.MoLogFile = bad;
  try {
    (void)cndos_PrePlot0();
    ADD_FAILURE() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(e.line(), 3);
  }
  EXPECT_EQ(s.AtomCount, 5);
  EXPECT_EQ(s.ExcCount, 1000);
}

// The listing's echoed head sets the molecule's charge and multiplicity, whatever the molecule
// before had.
TEST_F(CndosListingTest, PrePlotTakesTheChargeAndMultiplicityOfTheEcho) {
  std::string text =
      model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/thiophene.lst");
  model::MoleculeStore& s = model::Store();
  const struct {
    const char* label;
    const char* method;
    const char* counts;
    int charge, multiplicity;
  } cases[] = {
      {"a neutral singlet", "  CNDO SINGLET SPD NOINTER", "     5  0  60  1", 0, 1},
      {"a dication's triplet", "  CNDO TRIP SPD NOINTER", "     5  2  60  1", 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string listing = text;
    listing.replace(listing.find("  CNDO SINGLET SPD NOINTER"), 26, c.method);
    listing.replace(listing.find("     5  0  60  1"), 16, c.counts);
    s.MolCharge = -3;
    model::MolMultiplicity = 4;
    s.MoLogFile = m_dir.write("echo.lst", listing);
    (void)cndos_PrePlot0();
    EXPECT_EQ(s.MolCharge, c.charge);
    EXPECT_EQ(model::MolMultiplicity, c.multiplicity);
  }
}

// The menu's import reads the listing, then opens the UV-Vis window, which takes its peaks
// from the listing just read, and the MO plot window; windows not there are named instead.
TEST_F(CndosListingTest, SpectrumImportShowsTheUvVisAndPlotWindows) {
  model::MoleculeStore& s = model::Store();
  std::vector<std::string> shown;
  std::size_t peaks = 0;
  hooks().ShowFormUVVIS = [&](const std::string& caption) {
    shown.push_back(caption);
    peaks = ReadCNDOSSpectrum(s.MoLogFile).size();
  };
  hooks().showMOPlot = [&](const std::string& caption, int status) {
    shown.push_back(caption + " " + std::to_string(status));
  };
  const std::string listing = copiedListing("thiophene.lst", "listing");
  // The anchor of the molecule before must not stay with the listing's.
  s.Atom1AnchorX = s.Atom1AnchorY = s.Atom1AnchorZ = 99;
  EXPECT_EQ(ImportCNDOSSpectrum(listing), 1);
  const CndosListing read = readCndosListing(listing, 0);
  EXPECT_DOUBLE_EQ(s.Atom1AnchorX, read.atoms[0].x);
  EXPECT_DOUBLE_EQ(s.Atom1AnchorY, read.atoms[0].y);
  EXPECT_DOUBLE_EQ(s.Atom1AnchorZ, read.atoms[0].z);
  hooks().ShowFormUVVIS = nullptr;
  hooks().showMOPlot = nullptr;
  EXPECT_EQ(shown, (std::vector<std::string>{"CNDO/S ", "CNDO/S MO Plot 1"}));
  EXPECT_EQ(peaks, 1000u);
  EXPECT_EQ(s.AtomCount, 5);

  // Without the UV-Vis window the listing stays read and the caller is told.
  try {
    (void)ImportCNDOSSpectrum(listing);
    ADD_FAILURE() << "no window, no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The UV-Vis window is not available in this version");
  }
  EXPECT_EQ(s.ExcCount, 1000);
  EXPECT_TRUE(m_messages.empty());

  // A listing that does not read leaves the file of the last import.
  const std::string bad = m_dir.path().string() + "/bad.lst";
  std::ofstream(bad) << " Mulliken atomic charges:\n\n 1 S -0.2x\n";
  EXPECT_THROW((void)ImportCNDOSSpectrum(bad), model::ParseError);
  EXPECT_EQ(s.MoLogFile, listing);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The listing's d rows come as DZ2, DXZ, DYZ, DX-Y, DXY (rows 5 to 9, each row's values
// carrying its listing number); the tables hold them as DX-Y, DXZ, DZ2, DYZ, DXY.
TEST_F(CndosListingTest, ReadsTheOrbitalSectionWithDRowsReordered) {
  const CndosListing r = readCndosListing(std::string(QV_TEST_DATA_DIR) + "/thiophene.lst", 0);
  ASSERT_TRUE(r.orbitalsRead);
  EXPECT_TRUE(r.dOrbitals);
  EXPECT_FALSE(r.openShell);
  EXPECT_EQ(r.alpha.rowCapacity(), 36);
  EXPECT_EQ(r.alphaRows, 25);
  EXPECT_EQ(r.alphaOrbitals, 10);
  EXPECT_EQ(r.firstOrbital, 1);
  EXPECT_DOUBLE_EQ(r.energy[1], -37.0 / 27.2114);
  EXPECT_DOUBLE_EQ(r.energy[10], -10.0 / 27.2114);
  struct Case {
    int row, orbital;
    double value;
  } cases[] = {{1, 1, 0.011}, {4, 7, -0.047}, {5, 1, -0.081}, {6, 1, -0.061}, {7, 1, 0.051},
               {8, 1, 0.071}, {9, 1, 0.091},  {7, 8, -0.058}, {5, 10, 0.090}, {25, 10, -0.260}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.orbital));
    EXPECT_DOUBLE_EQ(r.alpha.at(c.row, c.orbital), c.value);
  }
}

TEST_F(CndosListingTest, PrePlotWritesThePlotFilesIntoTheCurrentFolder) {
  const std::string dir = m_dir.path().string();
  std::filesystem::current_path(dir);
  std::filesystem::copy_file(std::string(QV_TEST_DATA_DIR) + "/thiophene.lst",
                             dir + "/thiophene.lst");
  model::MoleculeStore& s = model::Store();
  s.MoLogFile = dir + "/thiophene.lst";
  EXPECT_EQ(cndos_PrePlot0(), 1);
  EXPECT_EQ(s.nbasis, 36);
  EXPECT_EQ(s.neigen1, 1);
  EXPECT_EQ(s.neigen2, 10);
  EXPECT_EQ(s.betaflag, 0);
  EXPECT_DOUBLE_EQ(s.MoEnergy[3], -31.0 / 27.2114);
  EXPECT_EQ(slurp(dir + "/mo_preplot1.txt"), "12,13\r\n");

  const std::string for008 = slurp(dir + "/for008");
  EXPECT_EQ(for008.substr(0, 6), "SEMI\r\n");
  // 25 x 25 coefficients, eight to a line, then one exponent line per atom without d.
  EXPECT_NE(for008.find("  5.883333  2.329667  0.000000\r\n  4.986667  1.935000  0.000000\r\n"),
            std::string::npos);
  EXPECT_NE(
      for008.find("99\r\n  0.011000 -0.021000  0.031000 -0.041000 -0.081000 -0.061000  0.051000"),
      std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/for008beta"));

  const std::string mgf = slurp(dir + "/input_tmp.mgf");
  const std::string head =
      "    5 MOPAC-Graphical data Version 2009\r\n"
      "  16    0.1000000   0.0000000   0.0000000   0.0000\r\n";
  EXPECT_EQ(mgf.substr(0, head.size()), head);
  const char* expected[] = {
      "  5.8833333  2.3296667  0.2376667\r\n  4.9866667  1.9350000  0.0000000\r\n",
      "  .11000000E-01 -.21000000E-01  .31000000E-01 -.41000000E-01 -.81000000E-01\r\n",
      "\r\n  .00000000E+00  .10000000E+01\r\n  .00000000E+00  .00000000E+00  .10000000E+01\r\n",
      " -37.0000 2   1\r\n",
      " -10.0000 2  10\r\n Keywords: PM6 EF PRECISE GNORM=0.05 NOINTER GRAPHF\r\n"};
  for (const char* text : expected) {
    SCOPED_TRACE(text);
    EXPECT_NE(mgf.find(text), std::string::npos);
  }
}

// The orbital importer takes the CNDO/S kind to the listing's import, which writes the plot
// files beside the listing and makes its folder the current one, where the MO plot window
// reads them.
TEST_F(CndosListingTest, OrbitalImporterReadsTheListingForItsKind) {
  const std::string listing = copiedListing("thiophene.lst", "listing");
  std::filesystem::current_path(m_dir.path());
  std::vector<std::string> shown;
  hooks().ShowFormUVVIS = [&](const std::string& caption) { shown.push_back(caption); };
  hooks().showMOPlot = [&](const std::string& caption, int status) {
    shown.push_back(caption + " " + std::to_string(status));
  };
  const int status = importOrbitalListing(
      [](const std::string& file) { return ImportCNDOSSpectrum(file); }, listing);
  hooks().ShowFormUVVIS = nullptr;
  hooks().showMOPlot = nullptr;
  EXPECT_EQ(status, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"CNDO/S ", "CNDO/S MO Plot 1"}));
  EXPECT_EQ(model::Store().neigen2, 10);
  EXPECT_TRUE(std::filesystem::exists(m_dir.path() / "listing" / "input_tmp.mgf"));
  EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "input_tmp.mgf"));
  EXPECT_TRUE(
      std::filesystem::equivalent(std::filesystem::current_path(), m_dir.path() / "listing"));
}

// File > Open of a listing, as the run's reading of its result does too, stores it as the
// import does: the plot files beside the listing, its folder the current one, whatever folder
// was current before.
TEST_F(CndosListingTest, OpeningAListingWritesItsPlotFilesBesideIt) {
  const std::string listing = copiedListing("thiophene.lst", "run");
  std::filesystem::current_path(m_dir.path());
  ASSERT_TRUE(fileio::readFile(std::filesystem::relative(listing, m_dir.path()).string()))
      << lastMessage();
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 5);
  EXPECT_EQ(s.MoLogFile, listing);
  for (const char* name : {"mo_preplot1.txt", "for008", "for010", "input_tmp.mgf"}) {
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() / "run" / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / name)) << name;
  }
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), m_dir.path() / "run"));
}

// Small listings with one occupied orbital: room for three rows and three orbitals.
std::string smallListing(const std::string& geometry, const std::string& orbitals) {
  return " OCCUPIED ORBITALS =     1\n\n"
         "       NO.  AT.NO.      X          Y          Z\n" +
         geometry + "\n EIGEN VALUES AND EIGEN VECTORS\n\n" + orbitals + " ATOM ELECTRON DENSITY\n";
}

const std::string kTwoH =
    "       1 H     1    0.00000    0.00000    0.00000\n"
    "       2 H     1    0.74000    0.00000    0.00000\n";
const std::string kAlphaBlock =
    " ROOT No.        1        2        3\n\n"
    "                -10.000   -5.000    2.000\n"
    "   1 H   S       0.5000   0.6000   0.7000\n"
    "   2 H   S       0.1000   0.2000   0.3000\n";

TEST_F(CndosListingTest, ReadsTheBetaPartInListingOrder) {
  const std::string path = m_dir.path().string() + "/radical.lst";
  std::ofstream(path) << smallListing(kTwoH, kAlphaBlock +
                                                 " Beta molecular orbitals\n\n"
                                                 " ROOT No.        1        2\n"
                                                 "                    -11.000000-6.0000000\n"
                                                 "   1 H   DZ2     0.9000   0.8000\n");
  const CndosListing r = readCndosListing(path, 0);
  EXPECT_TRUE(r.openShell);
  EXPECT_EQ(r.alphaRows, 2);
  EXPECT_EQ(r.alphaOrbitals, 3);
  EXPECT_EQ(r.betaRows, 1);
  EXPECT_EQ(r.betaOrbitals, 2);
  EXPECT_EQ(r.firstBeta, 1);
  EXPECT_DOUBLE_EQ(r.energyBeta[1], -11.0 / 27.2114);
  EXPECT_DOUBLE_EQ(r.energyBeta[2], -6.0 / 27.2114);
  EXPECT_DOUBLE_EQ(r.beta.at(1, 1), 0.9);
  EXPECT_DOUBLE_EQ(r.alpha.at(2, 3), 0.3);

  std::filesystem::current_path(m_dir.path());
  model::Store().MoLogFile = path;
  EXPECT_EQ(cndos_PrePlot0(), 1);
  EXPECT_EQ(model::Store().betaflag, 1);
  EXPECT_NE(slurp(m_dir.path().string() + "/for008beta").find("  0.900000  0.000000  0.800000"),
            std::string::npos);
  // Orbitals up to the occupied count are marked 2, the rest 0.
  EXPECT_NE(slurp(m_dir.path().string() + "/input_tmp.mgf")
                .find(" -10.0000 2   1\r\n  -5.0000 0   2\r\n   2.0000 0   3\r\n"),
            std::string::npos);
}

// Rows and orbitals beyond three times the occupied ones have no room: the read stops at the
// line that would overrun.
TEST_F(CndosListingTest, RefusesAnOrbitalSectionBeyondTheTables) {
  struct Case {
    const char* name;
    std::string orbitals;
    int line;
  } cases[] = {
      {"a fourth row", kAlphaBlock + "   3 H   PX      0.1\n   4 H   PY      0.1\n", 15},
      {"a fourth orbital's energy",
       " ROOT No.        1\n\n                -10.000   -5.000    2.000    3.000\n", 11},
      {"a d row moved past the table",
       " ROOT No.        1\n\n\n   1 H   S       0.1\n   2 H   DZ2     0.1\n", 13},
      {"a d row moved before the table", " ROOT No.        1\n\n\n   1 H   DX-Y    0.1\n", 12},
  };
  const std::string path = m_dir.path().string() + "/big.lst";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path) << smallListing(kTwoH, c.orbitals);
    try {
      (void)readCndosListing(path, 0);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.line(), c.line);
    }
  }
  // A count whose tables would not fit in memory is refused at the section.
  std::ofstream(path) << " OCCUPIED ORBITALS =  1001\n EIGEN VALUES AND EIGEN VECTORS\n";
  try {
    (void)readCndosListing(path, 0);
    ADD_FAILURE() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(e.line(), 2);
  }
}

TEST_F(CndosListingTest, StatusTellsWhetherCoefficientsWereRead) {
  const std::string dir = m_dir.path().string();
  std::filesystem::current_path(dir);
  struct Case {
    const char* name;
    std::string text;
    int status;
    bool mgf;
  } cases[] = {
      {"no orbital rows", smallListing(kTwoH, " ROOT No.        1\n\n\n"), -1, true},
      {"an element beyond the exponents",
       smallListing("       1 Br   35    0.00000    0.00000    0.00000\n", kAlphaBlock), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir + "/input_tmp.mgf");
    m_messages.clear();
    std::ofstream(dir + "/x.lst") << c.text;
    model::Store().MoLogFile = dir + "/x.lst";
    // Files not written are a note to the caller; the read goes on and no box opens.
    std::vector<std::string> notes;
    EXPECT_EQ(cndos_PrePlot0([&](const std::string& note) { notes.push_back(note); }), c.status);
    EXPECT_EQ(std::filesystem::exists(dir + "/input_tmp.mgf"), c.mgf);
    EXPECT_EQ(notes.empty(), c.mgf);
    EXPECT_TRUE(m_messages.empty());
  }
}

}  // namespace
}  // namespace qm::cndos
