#include "engines/qm/gaussian/forms/gaussian_output_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/tests/thrown_by.h"

namespace qm::gaussian {
namespace {

using model::testing::TempDir;


class GaussianImportTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    hooks().showMOPlot = [this](const std::string& caption, int status) {
      m_shown.push_back(caption + " " + std::to_string(status));
    };
    hooks().moleculeReadFrom = [this](const std::string& path) { m_readFrom = path; };
  }
  void TearDown() override {
    hooks() = Hooks{};
    FileioTest::TearDown();
  }
  std::vector<std::string> m_shown;
  std::string m_readFrom;  // the file the window would make current
  std::string copyFixture(const std::string& text = "") {
    return m_dir.write("water_opt.log",
                       text.empty() ? TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log") : text);
  }
};

TEST_F(GaussianImportTest, FullReadFillsTheStoreAndWritesPlotFilesBesideTheOutput) {
  const std::string log = copyFixture();
  const int status = impLogMOC("Gaussian MO Plot", log);
  EXPECT_EQ(status, kOrbitalsRead);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_GT(s.BondCount, 0);
  EXPECT_EQ(s.MoHomo, 5);
  EXPECT_EQ(s.MullikenCount, 3);
  EXPECT_DOUBLE_EQ(s.MullikenCharge[1], -0.366217);
  EXPECT_EQ(s.DipoleSet, 1);
  EXPECT_EQ(KeywordText.rfind("%nprocshared=2\r\n", 0), 0u);
  EXPECT_EQ(m_readFrom, log);
  EXPECT_EQ(TempDir::read(m_dir.file("mo_preplot1.txt")), "5,6\r\n");
  const std::string for008 = TempDir::read(m_dir.file("for008"));
  EXPECT_EQ(for008.rfind("STO-3G\r\nAUTO0\r\n", 0), 0u);
  // 7 x 7 coefficients: six lines of eight and one of one.
  const std::string coefficients = for008.substr(for008.find("99\r\n") + 4);
  EXPECT_EQ(coefficients.size(), 6 * 82 + 12u);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for009")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for010")));
  EXPECT_EQ(m_shown, std::vector<std::string>{"Gaussian MO Plot 1"});
  // Without the window the caller is told; the read stays.
  hooks().showMOPlot = nullptr;
  model::Store().MoHomo = 0;
  m_messages.clear();
  EXPECT_EQ(model::testing::thrownBy([&] { (void)impLogMOC("Gaussian MO Plot", log); }),
            "The MO plot window is not available in this version");
  EXPECT_EQ(model::Store().MoHomo, 5);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(GaussianImportTest, FrequencyImportFillsTheVibrationsAndShowsTheirWindow) {
  int shown = 0, closed = 0;
  hooks().ShowFormIR = [&] { ++shown; };
  hooks().closeFormIR = [&] { ++closed; };
  const std::string log = m_dir.write("h2co.log", TempDir::read(std::string(QV_TEST_DATA_DIR) + "/h2co_freq.log"));
  EXPECT_EQ(ImportGaussianFrequencies(log), 6);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 4);
  EXPECT_DOUBLE_EQ(s.VibFreq[6], 3233.4431);
  EXPECT_DOUBLE_EQ(s.VibRaman[1], 0.9513);
  EXPECT_DOUBLE_EQ(s.VibVecY[3][2], 0.60);
  EXPECT_EQ(s.VibRamanCount, 6);
  EXPECT_EQ(m_readFrom, log);
  EXPECT_EQ(shown, 1);
  // A log without frequencies closes the window.
  EXPECT_EQ(ImportGaussianFrequencies(copyFixture()), 0);
  EXPECT_EQ(closed, 1);
}

TEST_F(GaussianImportTest, OpenedAsAFileTheOutputIsReadByContent) {
  const std::string log = m_dir.write("water.out", TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log"));
  ASSERT_TRUE(fileio::readFile(log)) << (m_messages.empty() ? "" : m_messages[0]);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().MoHomo, 5);
  EXPECT_EQ(KeywordText.rfind("%nprocshared=2", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for008")));
  EXPECT_EQ(m_shown, std::vector<std::string>{"Gaussian MO Plot 1"});
}

TEST_F(GaussianImportTest, ArchiveImportTakesTheEntrysCoordinates) {
  impLogMOC("Gaussian Archive", copyFixture());
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.ZmatTextValueCount, 3);
  EXPECT_EQ(s.DipoleSet, 0);
  EXPECT_DOUBLE_EQ(s.AtomY[2], 0.758);
  EXPECT_DOUBLE_EQ(s.AtomZ[3], -0.508);
  // Without an entry the user is told.
  std::string text = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  text.erase(text.find(" 1\\1\\GINC"));
  m_messages.clear();
  m_shown.clear();
  EXPECT_EQ(model::testing::thrownBy([&] { (void)impLogMOC("Gaussian Archive", copyFixture(text)); }),
            "no Archives");
  // The orbitals of the last orientation are on show all the same.
  EXPECT_EQ(m_shown, std::vector<std::string>{"Gaussian Archive 1"});
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(GaussianImportTest, BadOutputLeavesTheStoreAsItWas) {
  storeWater();
  model::Store().AtomX[1] = 0.25;
  std::string text = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  const std::string coefficient = "0.99421";
  text.replace(text.find(coefficient), coefficient.size(), "0.9x421");
  const std::string log = copyFixture(text);
  EXPECT_THROW(impLogMOC("Gaussian MO Plot", log), model::ParseError);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_DOUBLE_EQ(model::Store().AtomX[1], 0.25);
  EXPECT_EQ(model::Store().MoHomo, 0);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("for008")));
  EXPECT_THROW(impLogMOC("Unknown MO Plot", log), std::invalid_argument);
}

TEST_F(GaussianImportTest, OutputWithoutCoordinatesKeepsTheMolecule) {
  storeWater();
  std::string text = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  for (std::size_t at; (at = text.find(" orientation:")) != std::string::npos;)
    text.replace(at, 13, " placement: ");
  text.erase(text.find(" 1\\1\\GINC"));
  const std::string log = copyFixture(text);
  m_messages.clear();
  EXPECT_EQ(model::testing::thrownBy([&] { (void)impLogMOC("Gaussian MO Plot", log); }),
            log + "\r\nCoordinate not found");
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for008")));
  // No molecule, nothing to plot it on.
  EXPECT_TRUE(m_shown.empty());
}

}  // namespace
}  // namespace qm::gaussian
