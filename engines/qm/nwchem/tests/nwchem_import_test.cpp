/*
 * Runs the NWChem output imports end to end and checks what they leave behind: values in the
 * global molecule store, the keyword text, plot files in the temporary directory and calls on the
 * window hooks. A fixture is copied to that directory, the import reads the copy, and the test
 * then inspects the store and the files. The hooks are replaced by recorders, so the order and the
 * captions of the windows can be compared.
 */
#include "engines/qm/nwchem/forms/nwchem_output_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "engines/qm/output_import.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/tests/thrown_by.h"

namespace qm::nwchem {
namespace {

using model::testing::TempDir;

class NWChemImportTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // Caption and status are joined by a blank, so "NWChem MO Plot" with status 1 is recorded as
    // "NWChem MO Plot 1".
    hooks().showMOPlot = [this](const std::string& caption, int status) {
      m_shown.push_back(caption + " " + std::to_string(status));
    };
    hooks().ShowFormIR = [this] { m_shown.push_back("IR"); };
    hooks().moleculeReadFrom = [this](const std::string& path) { m_readFrom = path; };
  }
  void TearDown() override {
    // The recorders capture this fixture, so they must go before it does; a hook called later
    // would reach a destroyed object.
    hooks() = Hooks{};
    FileioTest::TearDown();
  }
  std::string copy(const char* name) {
    return m_dir.write(name, TempDir::read(std::string(QV_TEST_DATA_DIR) + "/" + name));
  }
  std::vector<std::string> m_shown;
  std::string m_readFrom;  // the file the window would make current
};

TEST_F(NWChemImportTest, OrbitalImportFillsTheStoreAndWritesThePlotFiles) {
  const std::string out = copy("water_opt.out");
  EXPECT_EQ(importNWChemMO(out), 1);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_GT(s.BondCount, 0);
  EXPECT_EQ(s.MoHomo, 5);
  EXPECT_EQ(s.homob, 5);
  // STO-3G gives oxygen five functions and each hydrogen one: 5 + 1 + 1 = 7.
  EXPECT_EQ(s.nbasis, 7);
  EXPECT_EQ(s.neigen2, 7);
  EXPECT_EQ(s.MullikenCount, 3);
  // The store counts atoms from 1, so entry 1 is the oxygen.
  EXPECT_NEAR(s.MullikenCharge[1], -0.33051, 1e-12);
  EXPECT_EQ(s.DipoleSet, 1);
  EXPECT_DOUBLE_EQ(s.DipoleTotal, 1.7092091874);
  EXPECT_EQ(s.MoLogFile, out);
  EXPECT_EQ(m_readFrom, out);
  EXPECT_EQ(NWChemBasisLabel, "STO-3G");
  EXPECT_NE(KeywordText.find("TASK scf optimize"), std::string::npos);
  // Orbital 5 is the HOMO and 6 the one above it.
  EXPECT_EQ(TempDir::read(m_dir.file("mo_preplot1.txt")), "5,6\r\n");
  EXPECT_EQ(TempDir::read(m_dir.file("for008")).rfind("STO-3G\r\n", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("for008beta")));
  EXPECT_EQ(m_shown, std::vector<std::string>{"NWChem MO Plot 1"});
}

TEST_F(NWChemImportTest, OpenShellWritesBothSpinsAndFrequenciesFeedTheWindow) {
  EXPECT_EQ(importNWChemMO(copy("water_uhf.out")), 1);
  EXPECT_EQ(model::Store().betaflag, 1);
  EXPECT_EQ(model::Store().homob, 4);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for008alpha")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for008beta")));
  // Both files existing is not enough: equal contents would mean one spin was written twice.
  EXPECT_NE(TempDir::read(m_dir.file("for008alpha")), TempDir::read(m_dir.file("for008beta")));

  EXPECT_EQ(ImportNWChemFrequencies(copy("water_freq.out")), 9);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.VibIRCount, 9);
  EXPECT_DOUBLE_EQ(s.VibFreq[8], 4488.45);
  EXPECT_DOUBLE_EQ(s.VibVecX[1][1], 0.21141);
  EXPECT_EQ(m_shown.back(), "IR");
}

TEST_F(NWChemImportTest, BadOrCoordinateFreeOutputsKeepTheMolecule) {
  storeWater();
  // The count is no number, so the import must throw before it replaces the stored water.
  const std::string bad = m_dir.write("bad.out", "  functions       =     x\n");
  EXPECT_THROW(importNWChemMO(bad), model::ParseError);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_NE(model::Store().MoLogFile, bad);
  // Here the count is readable and the coordinates are missing, which gives a message of its own,
  // thrown to the caller and not shown in a message box.
  const std::string none = m_dir.write("none.out", "  functions       =     7\n");
  EXPECT_EQ(model::testing::thrownBy([&] { (void)importNWChemMO(none); }),
            none + "\r\nCoordinate not found");
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("mo_preplot1.txt")));
}

}  // namespace
}  // namespace qm::nwchem
