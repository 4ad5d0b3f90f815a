#include "engines/qm/cndos/cndos_listing.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/hooks.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace qm::cndos {
namespace {

const std::string kData = QV_TEST_DATA_DIR;

class CndosListingTest : public fileio::testing::FileioTest {
 protected:
  void TearDown() override {
    KeywordText.clear();
    TailText.clear();
    FileioTest::TearDown();
  }
};

TEST_F(CndosListingTest, ReadsTheListing) {
  const CndosListing r = readCndosListing(kData + "/thiophene.lst", 0);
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
  EXPECT_EQ(ReadCNDOSSpectrum(kData + "/thiophene.lst").size(), 1000u);
}

TEST_F(CndosListingTest, PrePlotFillsTheStoreOnlyAfterAWholeRead) {
  model::MoleculeStore& s = model::Store();
  s.MoLogFile = kData + "/thiophene.lst";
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

// The menu's import reads the listing, then opens the UV-Vis window, which takes its peaks
// from the listing just read, and the MO plot window; windows not there are named instead.
TEST_F(CndosListingTest, SpectrumImportShowsTheUvVisAndPlotWindows) {
  model::MoleculeStore& s = model::Store();
  std::vector<std::string> shown;
  std::size_t peaks = 0;
  hooks().ShowFormUVVIS = [&](const std::string& caption) {
    shown.push_back(caption);
    peaks = ReadCNDOSSpectrum("").size();
  };
  hooks().showMOPlot = [&](const std::string& caption, int status) {
    shown.push_back(caption + " " + std::to_string(status));
  };
  EXPECT_EQ(ImportCNDOSSpectrum(kData + "/thiophene.lst"), 1);
  hooks().ShowFormUVVIS = nullptr;
  hooks().showMOPlot = nullptr;
  EXPECT_EQ(shown, (std::vector<std::string>{"CNDO/S ", "CNDO/S MO Plot 1"}));
  EXPECT_EQ(peaks, 1000u);
  EXPECT_EQ(s.AtomCount, 5);

  EXPECT_EQ(ImportCNDOSSpectrum(kData + "/thiophene.lst"), 1);
  EXPECT_EQ(m_messages,
            (std::vector<std::string>{"The UV-Vis window is not available in this version",
                                      "The MO plot window is not available in this version"}));

  // A listing that does not read leaves the file of the last import.
  const std::string bad = m_dir.path().string() + "/bad.lst";
  std::ofstream(bad) << " Mulliken atomic charges:\n\n 1 S -0.2x\n";
  EXPECT_THROW((void)ImportCNDOSSpectrum(bad), model::ParseError);
  EXPECT_EQ(s.MoLogFile, kData + "/thiophene.lst");
}

}  // namespace
}  // namespace qm::cndos
