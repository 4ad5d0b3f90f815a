// Real MOPAC runs (Debian's mopac 22 and MOPAC 7) read back by the importers.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/mopac_mgf.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/mopac/mopac_run.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/current_file.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"

namespace qm::mopac {
namespace {

namespace fs = std::filesystem;
using model::testing::TempDir;

constexpr const char* kWater =
    " O   0.000000 1   0.000000 1   0.000000 1\r\n"
    " H   0.957000 1   0.000000 1   0.000000 1\r\n"
    " H  -0.240000 1   0.927000 1   0.000000 1\r\n\r\n";
constexpr const char* kWaterZmatrix =
    " O\r\n H   0.957000 1\r\n H   0.957000 1 104.5 1 0.0 0 1 2\r\n\r\n";

class MopacPeerTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    m_savedHooks = hooks();
    hooks().showMOPlot = [](const std::string&, int) {};
    model::Store().MoleculeChanged = 0;
  }
  void TearDown() override {
    hooks() = m_savedHooks;
    model::AppPath = m_savedApp;
    KeywordText.clear();
    FileioTest::TearDown();
  }
  // Runs the program on <name>.dat holding the head and geometry; returns the listing.
  std::string run(const std::string& program, const std::string& name, const std::string& head,
                  const std::string& geometry) {
    const std::string input =
        m_dir.write(name + ".dat", head + "\r\n" + name + "\r\n\r\n" + geometry);
    model::CurrentFile = input;
    model::SplitCurrentFile();
    KeywordText = head + "\r\n" + name + "\r\n";
    const MopacRunResult r = StartMopac(program, m_host);
    EXPECT_EQ(r.outcome, RunOutcome::Started);
    EXPECT_FALSE(r.listing.empty()) << m_messages.size();
    if (r.listing.empty()) return {};
    EXPECT_NE(TempDir::read(r.listing).find("== MOPAC DONE =="), std::string::npos) << head;
    return r.listing;
  }
  std::string m_savedApp;
  Hooks m_savedHooks;
  MopacRunHost m_host;
};

TEST_F(MopacPeerTest, ChargesDipoleAndOrbitals) {
  const std::string listing = run("/usr/bin/mopac", "w", "PM6 1SCF ESP GRAPHF", kWater);
  ASSERT_FALSE(listing.empty());
  const MopacCharges c = readMopacCharges(listing, {"O", "H", "H"});
  EXPECT_TRUE(c.espRead);
  EXPECT_TRUE(c.mullikenRead);
  EXPECT_NEAR(c.mulliken[0] + c.mulliken[1] + c.mulliken[2], 0, 1e-3);
  EXPECT_TRUE(c.dipoleRead);
  ASSERT_TRUE(fs::exists(m_dir.file("w.mgf")));
  EXPECT_EQ(impMopacMOC(m_dir.file("w.mgf")), 1);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().neigen2, 6);
  EXPECT_EQ(model::Store().betaflag, 0);

  const std::string open = run("/usr/bin/mopac", "oh", "PM6 1SCF UHF DOUBLET GRAPHF",
                               " O 0 1 0 1 0 1\r\n H 0.97 1 0 1 0 1\r\n\r\n");
  ASSERT_FALSE(open.empty());
  EXPECT_EQ(impMopacMOC(m_dir.file("oh.mgf")), 1);
  EXPECT_EQ(model::Store().betaflag, 1);
}

TEST_F(MopacPeerTest, ForceStepAndGrid) {
  const std::string force = run("/usr/bin/mopac", "f", "PM6 FORCE", kWater);
  ASSERT_FALSE(force.empty());
  const MopacForce f = readMopacForce(force);
  EXPECT_EQ(f.atoms.size(), 3u);
  ASSERT_EQ(f.vibCount, 3);
  EXPECT_GT(f.freq[1], 1000);
  EXPECT_GT(f.ir[2], 0);

  const std::string step =
      run("/usr/bin/mopac", "s", "PM6 STEP=0.1 POINT=3",
          " O\r\n H   0.957000 -1\r\n H   0.957000 1 104.5 1 0.0 0 1 2\r\n\r\n");
  ASSERT_FALSE(step.empty());
  EXPECT_EQ(scanMopacIrc(step).labels.size(), 3u);
  const std::string grid =
      run("/usr/bin/mopac", "g", "PM6 STEP1=0.05 POINT1=3 STEP2=5 POINT2=3",
          " O\r\n H   0.957000 -1\r\n H   0.957000 1 104.5 -1 0.0 0 1 2\r\n\r\n");
  ASSERT_FALSE(grid.empty());
  const MopacScan g = scanMopacIrc(grid);
  EXPECT_EQ(g.grid.GridRows, 3);
  EXPECT_EQ(g.grid.GridCols, 3);
}

TEST_F(MopacPeerTest, MopacSevenWritesUpperCaseNames) {
  const std::string listing = run("/usr/bin/run_mopac7", "w7", "MNDO FORCE", kWaterZmatrix);
  ASSERT_FALSE(listing.empty());
  const MopacForce f = readMopacForce(listing);
  ASSERT_EQ(f.vibCount, 3);
  EXPECT_EQ(f.atoms[0].symbol, "O");
  EXPECT_GT(f.ir[1], 0);
}

}  // namespace
}  // namespace qm::mopac
