// The CONFLEX run on a stand-in engine that notes its arguments and folder: the batch line
// run through qvbatch, started directly and handed to the job queue.
#include "engines/qm/conformer/forms/conflex_store_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/qm/conformer/tests/vorlune_fixture.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/shown_file_io.h"
#include "model/molecule_store.h"
#include "platform/run_captured.h"

namespace qm::conformer {
namespace {

namespace fs = std::filesystem;

// Sets up SubmitConflex with a shell script as the engine and callbacks that record instead of
// asking, so a test reads what was run from files and what was shown or asked from members.
class ConflexRunTest : public testing::VorluneTest {
 protected:
  void SetUp() override {
    VorluneTest::SetUp();
    // The graphical interface's folder is the root; the engine lies in its "bin".
    fs::create_directories(m_dir.path() / "conflex/bin");
    // The script writes its arguments and folder to engine.part and then renames it, so engine.txt
    // appears complete. engineNote waits for that name and would otherwise risk reading half a
    // note.
    m_engine = m_dir.write("conflex/bin/flex7b3_win_x64.exe",
                           "#!/bin/sh\necho \"$* | $(pwd)\" > \"" + m_dir.file("engine.part") +
                               "\"\nmv \"" + m_dir.file("engine.part") + "\" \"" +
                               m_dir.file("engine.txt") + "\"\n");
    fs::permissions(m_engine, fs::perms::owner_all);
    model::ConflexPath = m_dir.write("conflex/CONFLEX.exe", "");
    // Plays the window, which shows what the run survives.
    run.warn = [this](const std::string& text) { m_messages.push_back(text); };
    // Counts the question and answers with no path, as a user who declines would; a run that gets
    // this answer stops.
    run.saveChangedMolecule = [this](const std::string&) {
      ++prompts;
      return std::optional<std::string>();
    };
  }
  void TearDown() override {
    // ConflexPath is a global, so a path left here would reach the next test.
    model::ConflexPath.clear();
    VorluneTest::TearDown();
  }
  // The stand-in's note, waited for (a direct start does not wait).
  std::string engineNote() const {
    // Gives up after 2400 waits of 50 ms, two minutes, so an engine that writes no note cannot
    // hang the test.
    for (int i = 0; i < 2400 && !fs::exists(m_dir.file("engine.txt")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return m_dir.read(m_dir.file("engine.txt"));
  }
  // The batch file says "\par" but the engine must receive "/par": the separator is turned when
  // the line is run. The part after the bar shows that the engine starts in the work folder.
  std::string expectedNote() const {
    return "-par " + m_dir.file("conflex") + "/par ethanol | " + m_work.string() + "\n";
  }

  std::string m_engine;
  ConflexRunHost run;
};

TEST_F(ConflexRunTest, BatchLineRunsTheEngineDirectlyAndThroughTheQueue) {
  // A result left from an earlier run, there to show that a new start removes it.
  m_dir.write("work/ethanol.fxf", "old result");
  ASSERT_EQ(SubmitConflex(current, "CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H", true, run).outcome,
            ConflexOutcome::Started);
  const std::string batch = work("quorva_conflex.bat");
  // The path is not quoted and the molecule goes by its base name alone, which works because the
  // engine starts in the molecule's folder.
  EXPECT_EQ(m_dir.read(batch), m_engine + " -par " + m_dir.file("conflex") + "\\par ethanol\r\n");
  EXPECT_EQ(m_dir.read(work("ethanol.ini")), "CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H\r\n\r\n");
  EXPECT_FALSE(fs::exists(work("ethanol.fxf")));
  EXPECT_EQ(engineNote(), expectedNote());
  EXPECT_EQ(prompts, 0);

  // Without this, engineNote would return the first run's note at once and prove nothing about the
  // queued one.
  fs::remove(m_dir.file("engine.txt"));
  run.runWithJM = true;
  ASSERT_EQ(SubmitConflex(current, "MMFF94S", false, run).outcome, ConflexOutcome::Queued);
  EXPECT_EQ(m_dir.read(model::AppPath + "dowmark_1.que"),
            "5 1 \"" + model::UserName + "\" \"" + batch + "\"\r\n");
  // The job manager runs the queued batch file as qvbatch does here.
  const platform::CapturedRun ran =
      platform::runCaptured(std::string(QV_PROGRAM_DIR) + "/qvbatch", {batch}, {}, m_work);
  EXPECT_EQ(ran.exitCode, 0) << ran.err;
  EXPECT_EQ(engineNote(), expectedNote());
}

TEST_F(ConflexRunTest, StopsBeforeStartingAnything) {
  const struct {
    const char* label;
    std::string file;
    int atoms;
    std::string conflexPath;
    // Searched for inside the refusal, so an empty text matches whatever is there; refused decides
    // whether the refusal may be empty.
    const char* message;
    int prompts;
    bool refused;
  } cases[] = {
      {"a .pdb file: No to saving it as .mol", work("ethanol.pdb"), 9, model::ConflexPath, "", 1,
       false},
      {"fewer than 5 atoms", work("ethanol.mol"), 4, model::ConflexPath, "", 0, false},
      {"engine missing", work("ethanol.mol"), 9, m_dir.file("none/CONFLEX.exe"), " not found", 0,
       true},
      {"a blank in the engine's path", work("ethanol.mol"), 9, m_dir.file("my conflex/bin/x.exe"),
       "", 0, true},
  };
  fs::create_directories(m_dir.path() / "my conflex/bin");
  // A working engine lies at the path with the blank, so the blank alone can be the reason for the
  // refusal.
  fs::copy_file(m_engine, m_dir.file("my conflex/bin/x.exe"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    prompts = 0;
    m_messages.clear();
    // With no pending change, the one question in the first case can come from the file's
    // extension alone.
    model::Store().MoleculeChanged = 0;
    model::Store().AtomCount = c.atoms;
    model::ConflexPath = c.conflexPath;
    current = c.file;
    const ConflexStart start = SubmitConflex(current, "MMFF94S", false, run);
    EXPECT_EQ(start.outcome, ConflexOutcome::Stopped);
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(current, c.file);
    EXPECT_FALSE(fs::exists(work("quorva_conflex.bat")));
    // The refusal is the window's to show: the run itself shows nothing.
    EXPECT_EQ(start.refusal.empty(), !c.refused) << start.refusal;
    EXPECT_NE(start.refusal.find(c.message), std::string::npos) << start.refusal;
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
  }
  // Checked once after the rounds: had one of them started the engine, its note would be here.
  EXPECT_FALSE(fs::exists(m_dir.file("engine.txt")));
}

TEST_F(ConflexRunTest, ReservedKeywordFileIsShownAndTheRunGoesOn) {
  // A molecule saved in the program folder under a profile's name.
  current = model::AppPath + "quorva_server.mol";
  ASSERT_TRUE(fileio::saveFile(current));
  // The keyword file takes the molecule's base name, so this run would overwrite the profile if
  // the name were not reserved.
  m_dir.write("prog/quorva_server.ini", "profile\r\n");
  // The warning comes through run.warn and leaves the outcome at Started. The test ends by waiting
  // for the note, so the engine is not still writing when the test is over.
  ASSERT_EQ(SubmitConflex(current, "EMM2", false, run).outcome, ConflexOutcome::Started);
  EXPECT_EQ(m_messages.front(),
            model::AppPath + "quorva_server.ini\r\nis reserved name. Please rename.");
  EXPECT_EQ(m_dir.read(model::AppPath + "quorva_server.ini"), "profile\r\n");
  (void)engineNote();
}

}  // namespace
}  // namespace qm::conformer
