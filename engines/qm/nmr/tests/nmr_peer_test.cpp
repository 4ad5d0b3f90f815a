// Shieldings of water from a real NWChem run (the setup's NMR deck, run through qvbatch as the
// batch file the run writes): read by the NWChem reader, plotted and exported.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/nmr/nmr_plot.h"
#include "engines/qm/nwchem/forms/nwchem_output_import.h"
#include "engines/qm/nwchem/nwchem_run.h"
#include "engines/qm/nwchem/nwchem_setup.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/tests/thrown_by.h"
#include "model/text_tokens.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "platform/run_captured.h"

namespace qm::nmr {
namespace {

namespace fs = std::filesystem;

class NmrPeerTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    if (!fs::exists("/usr/bin/nwchem")) GTEST_SKIP() << "nwchem is not installed";
    setenv("OMP_NUM_THREADS", "1", 1);
    m_savedApp = model::AppPath;
    model::AppPath = m_dir.path().string() + "/";
    for (const char* program : {"lommerin", "mirtolk"})
      fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, m_dir.path() / program);
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    storeWater();
  }
  void TearDown() override {
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    KeywordText.clear();
    FileioTest::TearDown();
  }
  std::string m_savedApp;
};

TEST_F(NmrPeerTest, WaterShieldingsArePlottedAndExported) {
  nwchem::NWChemSetup d;
  nwchem::Setup(nwchem::builtInNWChemDeck(model::Store().MolTitle), d);
  nwchem::EasyNWChem e = nwchem::showEasyNWChem(d, 1);
  e.method = 4;  // NMR
  nwchem::easyNWChemChanged(e, "method", d);
  d.ComboBoxTaskOperation = "energy";
  // The window's Save writes the deck of its keyword text; the run is handed the same text.
  KeywordText = nwchem::buildNWChemDeck(d);
  const std::string input = m_dir.file("water.nw");
  model::Store().MoleculeChanged = 0;
  SaveGJF(input, 1);
  RunHost host;
  host.keywordText = KeywordText;
  host.runWithJM = true;
  host.appPath = model::AppPath;
  host.queueFolder = model::UserFolder();
  host.programPaths.NWChemPath = "/usr/bin/nwchem";
  ASSERT_EQ(nwchem::StartNWChem(input, host, {}).outcome, RunOutcome::Queued);
  const platform::CapturedRun ran = platform::runCaptured(std::string(QV_PROGRAM_DIR) + "/qvbatch",
                                                          {input + ".bat"}, {}, m_dir.path());
  ASSERT_EQ(ran.exitCode, 0) << ran.err;
  const std::string out = m_dir.file("water.out");
  const std::string text = m_dir.read(out);
  ASSERT_NE(text.find("isotropic ="), std::string::npos) << text.substr(0, 2000);

  // Without the MO plot window the import ends by saying so, the output read.
  EXPECT_EQ(model::testing::thrownBy([&] { (void)nwchem::importNWChemMO(out); }),
            "The MO plot window is not available in this version");
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.NmrCount, 3);
  // The values of the output's "isotropic =" lines, atom by atom (this geometry gives about
  // 366 ppm for O and 33.7 for each H).
  std::vector<double> isotropic;
  for (std::string_view line : model::SplitLineViews(text)) {
    const std::size_t at = line.find("isotropic =");
    if (at != std::string_view::npos)
      isotropic.push_back(model::StrToFloatDot(line.substr(at + 11)));
  }
  ASSERT_EQ(isotropic.size(), 3u);
  for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(s.NmrShield[i], isotropic[i - 1]) << i;
  EXPECT_GT(s.NmrShield[1], 300);
  EXPECT_NEAR(s.NmrShield[2], 33, 3);
  EXPECT_NEAR(s.NmrShield[3], s.NmrShield[2], 1e-3);

  const std::vector<NmrAtom> atoms =
      nmrAtoms(fileio::moleculeFromStore(), {s.NmrShield[1], s.NmrShield[2], s.NmrShield[3]});
  EXPECT_EQ(atoms[0].symbol, "O");
  NmrPlotState plot;
  (void)xshield2c(plot, atoms, "All", "");
  stackSticks(plot, 0.05);
  EXPECT_EQ(plot.NmrStackTop, (std::vector<double>{1, 1, 2}));
  EXPECT_EQ(plot.DegMax, 2);
  NmrPlotState hydrogens;
  (void)xshield2c(hydrogens, atoms, "H", "31.822");
  EXPECT_NEAR(hydrogens.NmrPlotValue[0], 31.822 - s.NmrShield[2], 1e-9);

  // The CSV rows read back as the values the reader stored.
  const std::string csv = nmrCsvText(plot, atoms);
  int row = 0;
  for (std::string_view line : model::SplitLineViews(csv)) {
    ++row;
    std::string rest(line), stick, atom, symbol, value;
    model::CutTokenComma(rest, stick);
    model::CutTokenComma(rest, atom);
    model::CutTokenComma(rest, symbol);
    model::CutTokenComma(rest, value);
    EXPECT_EQ(stick, std::to_string(row));
    EXPECT_EQ(symbol, row == 1 ? "O" : "H");
    EXPECT_NEAR(model::StrToFloatDot(value), s.NmrShield[model::StrToInt(atom)], 1e-9);
  }
  EXPECT_EQ(row, 3);
}

}  // namespace
}  // namespace qm::nmr
