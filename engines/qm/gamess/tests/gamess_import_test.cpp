/*
 * Runs the GAMESS importers on copied listings and checks what they leave in the molecule store,
 * in the two texts KeywordText and TailText, and in the window hooks. The fixture fills the hooks
 * with recorders, so a window that would open or close appears as an entry in m_shown and the file
 * made current lands in m_readFrom. The store, the texts and the hooks are process-wide, so SetUp
 * seeds them and TearDown empties the texts and hooks again. Failures are checked from both sides:
 * the words thrown to the caller, and the state that must survive.
 */
#include "engines/qm/gamess/gamess_import.h"

#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_listing_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess/gamess_fmo.h"
#include "engines/qm/hooks.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/tests/thrown_by.h"

namespace qm::gamess {
namespace {

namespace fs = std::filesystem;
using model::testing::TempDir;

class GamessImportTest : public fileio::testing::FileioTest {
 protected:
  // Both texts start with recognisable values, so a test can tell an untouched text from a
  // replaced one: "PM7" must outlive a refused listing, and "kept" must stay in front of appended
  // punch groups.
  void SetUp() override {
    FileioTest::SetUp();
    KeywordText = "PM7\r\n";
    TailText = "kept\r\n";
    // Caption and status are joined into one entry, so a plot opened with status 1 is recorded as
    // "GAMESS MO Plot 1".
    hooks().showMOPlot = [this](const std::string& caption, int status) {
      m_shown.push_back(caption + " " + std::to_string(status));
    };
    hooks().ShowFormIR = [this] { m_shown.push_back("IR"); };
    hooks().closeFormIR = [this] { m_shown.push_back("IR closed"); };
    hooks().moleculeReadFrom = [this](const std::string& path) { m_readFrom = path; };
  }
  // The recorders capture this, so the hooks have to be emptied before the fixture goes away; a
  // later call would otherwise reach a destroyed object.
  void TearDown() override {
    hooks() = Hooks{};
    gamessImportHooks() = GamessImportHooks{};
    KeywordText.clear();
    TailText.clear();
    FileioTest::TearDown();
  }
  // A fixture copied into the test's folder, optionally with a file beside it.
  std::string copy(const char* name) {
    const fs::path to = m_dir.path() / name;
    // Overwriting is needed because a test may copy the same fixture twice; without the option the
    // second copy_file would throw.
    fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/" + name, to,
                  fs::copy_options::overwrite_existing);
    return to.string();
  }
  TempDir m_dir;
  std::vector<std::string> m_shown;
  std::string m_readFrom;  // the file the window would make current
};

TEST_F(GamessImportTest, OrbitalImportLoadsTheListingAndThePunchHessian) {
  const std::string listing = copy("water_opt_freq.out");
  EXPECT_EQ(importGamessOrbitals(listing), 1);
  const model::MoleculeStore& s = model::Store();
  // The store counts atoms and orbitals from 1, so the oxygen is atom 1 and, with 7 basis
  // functions, the highest orbital energy sits in slot 7.
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomElement[1], 8);
  EXPECT_EQ(s.MolTitle, "water");
  EXPECT_EQ(m_readFrom, listing);
  EXPECT_EQ(s.MoLogFile, listing);
  EXPECT_EQ(s.MullikenCount, 3);
  EXPECT_NEAR(s.LowdinCharge[1], -0.241237, 1e-9);
  EXPECT_EQ(s.DipoleSet, 1);
  EXPECT_EQ(s.VibCount, 9);
  EXPECT_EQ(s.MoHomo, 5);
  EXPECT_EQ(s.nbasis, 7);
  EXPECT_NEAR(s.MoEnergy[7], 0.6921, 1e-9);
  EXPECT_GT(s.BondCount, 1);
  EXPECT_EQ(KeywordText.rfind(" $CONTRL SCFTYP=RHF", 0), 0u);
  // With no punch file present yet, the second text is what follows the input's $DATA group in the
  // listing, and it replaces the "kept" of SetUp.
  EXPECT_EQ(TailText, " $VEC\r\n 1  1 1.0\r\n $END\r\n");
  EXPECT_EQ(s.MoleculeChanged, 0);
  EXPECT_EQ(m_shown, std::vector<std::string>{"GAMESS MO Plot 1"});
  for (const char* file : {"for008", "for009", "for010", "mo_preplot1.txt"})
    EXPECT_TRUE(fs::exists(m_dir.path() / file)) << file;
  // With the punch beside the listing its $HESS group becomes the second text.
  copy("water_opt_freq.out");
  // The punch is found by the listing's own name with the extension .pun, so water.pun has to be
  // renamed as it is copied.
  fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/water.pun", m_dir.path() / "water_opt_freq.pun");
  (void)importGamessOrbitals(listing);
  EXPECT_EQ(TailText.rfind(" $HESS\r\nENERGY IS", 0), 0u) << TailText;
  EXPECT_NE(TailText.find(" $END\r\n"), std::string::npos);
}

TEST_F(GamessImportTest, ABadListingChangesNothing) {
  // Water plus one carbon makes four atoms, a count neither listing of this test could produce, so
  // finding 4 later proves that the store was left alone.
  storeWater();
  model::addAtom("C", 6, 3, 0, 0);
  model::Store().MoLogFile = "earlier.out";
  // The last coordinate of the oxygen is not a number, so reading fails inside the atom block,
  // before either importer may touch the store, the texts or the hooks.
  const std::string bad =
      m_dir.write("bad.out", " COORDINATES OF ALL ATOMS ARE (ANGS)\n h\n h\n O 8.0 1.0 1.0 x\n");
  EXPECT_THROW((void)importGamessOrbitals(bad), model::ParseError);
  EXPECT_THROW((void)ImportGamessFrequencies(bad), model::ParseError);
  EXPECT_EQ(model::Store().AtomCount, 4);
  EXPECT_EQ(KeywordText, "PM7\r\n");
  EXPECT_EQ(m_readFrom, "");
  EXPECT_EQ(model::Store().MoLogFile, "earlier.out");
  EXPECT_TRUE(m_shown.empty());
  // No coordinates and no fragments: the molecule stays and the caller is told.
  const std::string empty = m_dir.write("empty.out", " nothing here\n");
  EXPECT_EQ(model::testing::thrownBy([&] { (void)importGamessOrbitals(empty); }),
            empty + "\r\nCoordinate not found");
  EXPECT_EQ(model::Store().AtomCount, 4);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(GamessImportTest, FrequencyImportShowsOrClosesTheVibrationWindow) {
  EXPECT_EQ(ImportGamessFrequencies(copy("water_opt_freq.out")), 9);
  EXPECT_NEAR(model::Store().VibFreq[1], -225.12, 1e-9);
  // The listing's intensity is scaled on reading: 1.103 times 42.255 is about 46.607.
  EXPECT_NEAR(model::Store().VibIR[9], 1.103 * 42.255, 1e-9);
  EXPECT_EQ(ImportGamessFrequencies(copy("oh_uhf_tddft_nmr.out")), 0);
  EXPECT_EQ(model::Store().ExcCount, 3);
  EXPECT_EQ(model::Store().NmrCount, 2);
  // The mode count decides which hook runs: nine modes show the window, and the second listing
  // with none closes it, even though its excitations and shieldings are stored.
  EXPECT_EQ(m_shown, (std::vector<std::string>{"IR", "IR closed"}));
}

TEST_F(GamessImportTest, FmoListingTakesItsMoleculeFromTheInput) {
  const std::string listing = copy("fmo3.out");
  int shownFmo = 0;
  std::vector<std::string> asked;
  gamessImportHooks().showFMO = [&] { ++shownFmo; };
  // An empty string stands for a cancelled dialog. The proposals are collected to show both what
  // was offered and how often the question was asked.
  gamessImportHooks().chooseFmoInput = [&](const std::string& proposed) {
    asked.push_back(proposed);
    return std::string();
  };
  storeWater();
  // No input beside it and the dialog cancelled: a new, empty molecule.
  (void)importGamessOrbitals(listing);
  EXPECT_EQ(model::Store().AtomCount, 0);
  // The proposed name is the listing's with the extension .inp and without its folder.
  EXPECT_EQ(asked, std::vector<std::string>{"fmo3.inp"});
  EXPECT_EQ(FormFMOData().fragmentCount, 3);
  EXPECT_EQ(FormFMOData().caption, "PIEDA fmo3.out");
  // The input beside the listing is read.
  m_dir.write("fmo3.inp",
              " $CONTRL RUNTYP=ENERGY $END\n $DATA\nfmo\nC1\nO 8.0 0 0 0\nH 1.0 0 0 0.96\n $END\n");
  (void)importGamessOrbitals(listing);
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_EQ(m_readFrom, m_dir.file("fmo3.inp"));
  // The fragment window is shown after both imports, but the dialog was asked for just once, since
  // the second import found its input beside the listing.
  EXPECT_EQ(shownFmo, 2);
  EXPECT_EQ(asked.size(), 1u);
}

// What an import cannot do reaches its caller in the words the window shows; no box opens
// from here, and what was read before the failure stays.
TEST_F(GamessImportTest, FailuresReachTheCallerInTheirWords) {
  const std::string listing = copy("water_opt_freq.out");
  const std::string fmo = copy("fmo3.out");
  const std::string missing = m_dir.file("elsewhere.inp");
  // A row's prepare step takes away one thing the import needs. Three atoms afterwards mean the
  // water listing was loaded before the failure; four mean the prepared molecule stayed. Empty
  // words mean that just the input's name is looked for in the message.
  const struct {
    const char* label;
    std::function<void()> prepare;
    std::function<void()> import;
    std::string words;
    int atoms;  // in the store afterwards
  } cases[] = {
      {"no orbital plot window", [] { hooks().showMOPlot = nullptr; },
       [&] { (void)importGamessOrbitals(listing); },
       "The orbital plot window is not available in this version", 3},
      {"no vibration window", [] { hooks().ShowFormIR = nullptr; },
       [&] { (void)ImportGamessFrequencies(listing); },
       "The vibration window is not available in this version", 3},
      {"an FMO input chosen that is not there",
       [&] { gamessImportHooks().chooseFmoInput = [&](const std::string&) { return missing; }; },
       [&] { (void)importGamessOrbitals(fmo); }, missing + " not found", 4},
      {"an FMO input beside the listing that does not read",
       [&] { m_dir.write("fmo3.inp", " $DATA\nfmo\nC1\nO 8.0 0 x 0\n $END\n"); },
       [&] { (void)importGamessOrbitals(fmo); }, "", 4},
  };
  // The rows share one fixture and their order matters: hooks changed by one row stay changed for
  // the next, and the fmo3.inp written by the last row would keep the row before it from reaching
  // the dialog.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    model::ResetStore();
    storeWater();
    model::addAtom("C", 6, 3, 0, 0);
    c.prepare();
    m_messages.clear();
    const std::string thrown = model::testing::thrownBy(c.import);
    if (c.words.empty()) {
      // The reader's own words, which name the input.
      EXPECT_NE(thrown.find(m_dir.file("fmo3.inp")), std::string::npos) << thrown;
    } else {
      EXPECT_EQ(thrown, c.words);
    }
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(model::Store().AtomCount, c.atoms);
  }
}

TEST_F(GamessImportTest, PunchGroupsAreAppendedToTheSecondText) {
  const std::string punch = copy("water.pun");
  // One call appends both $VEC groups of the punch in order, behind the text already there and
  // with CRLF line ends.
  EXPECT_TRUE(ImportPunchGroups(punch, "$VEC"));
  EXPECT_EQ(TailText,
            "kept\r\n"
            " $VEC\r\n 1  1 9.94217E-01 2.58460E-02\r\n 2  1-2.33766E-01 8.44456E-01\r\n $END\r\n"
            " $VEC\r\n 1  1 9.94217E-01 2.58460E-02\r\n 2  1-2.33766E-01 8.44456E-01\r\n $END\r\n");
  EXPECT_EQ(collectPunchGroups(punch, "$HESS").rfind(" $HESS\r\nENERGY IS", 0), 0u);
  // A punch without the requested group gives false instead of an exception.
  EXPECT_FALSE(ImportPunchGroups(m_dir.write("none.pun", " nothing\n"), "$VEC"));
}

}  // namespace
}  // namespace qm::gamess
