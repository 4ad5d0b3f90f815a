// The CONFLEX start on an input file and settings made here, the main molecule left empty: the
// run reads only what it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engines/qm/conformer/conflex_run.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/job_queue.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/user_folder.h"

namespace qm::conformer {
namespace {

namespace fs = std::filesystem;

class ConflexStartTest : public fileio::testing::FileioTest {};

TEST_F(ConflexStartTest, InputIsTheFileItselfOrAMolBesideIt) {
  const struct {
    const char* path;
    const char* input;
    bool otherFormat;
  } cases[] = {
      {"/w/ethanol.mol", "/w/ethanol.mol", false},
      {"/w/ethanol.pdb", "/w/ethanol.mol", true},
      {"/w/my run/ethanol.xyz", "/w/my run/ethanol.mol", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ConflexInput input = conflexInputFor(c.path);
    EXPECT_EQ(input.path, c.input);
    EXPECT_EQ(input.otherFormat, c.otherFormat);
  }
}

TEST_F(ConflexStartTest, StartsFromTheGivenFileAndSettingsWithTheStoreEmpty) {
  ASSERT_EQ(model::Store().AtomCount, 0);
  fs::create_directories(m_dir.path() / "conflex/bin");
  fs::create_directories(m_dir.path() / "prog");
  fs::create_directories(m_dir.path() / "work");
  const std::string engine = m_dir.write("conflex/bin/flex7b3_win_x64.exe", "");
  const std::string input = m_dir.write("work/ethanol.mol", "ethanol\r\n");
  m_dir.write("work/ethanol.fxf", "old result");
  const std::string savedApp = model::AppPath;
  model::AppPath = m_dir.file("prog") + "/";
  const ConflexSettings settings{.keywordLine = "CONFLEX EMM2",
                                 .deleteFxf = true,
                                 .conflexPath = m_dir.write("conflex/CONFLEX.exe", ""),
                                 .appPath = model::AppPath,
                                 .runWithJM = true,
                                 .userName = "given user",
                                 .queueFolder = model::UserFolder()};
  std::vector<std::string> warnings;
  const ConflexStart start =
      StartConflex(input, settings, [&](const std::string& text) { warnings.push_back(text); });
  EXPECT_EQ(start.outcome, ConflexOutcome::Queued);
  EXPECT_EQ(start.workFolder, m_dir.file("work"));
  const std::string batch = conflexBatchPath(m_dir.file("work"));
  EXPECT_EQ(m_dir.read(batch), engine + " -par " + m_dir.file("conflex") + "\\par ethanol\r\n");
  EXPECT_EQ(m_dir.read(m_dir.file("work/ethanol.ini")), "CONFLEX EMM2\r\n\r\n");
  EXPECT_FALSE(fs::exists(m_dir.file("work/ethanol.fxf")));
  const std::string queued = m_dir.read(model::AppPath + "dowmark_1.que");
  EXPECT_NE(queued.find(" \"" + batch + "\"\r\n"), std::string::npos) << queued;
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(model::Store().AtomCount, 0);
  model::AppPath = savedApp;
}

// A start refused for want of its engine or of a queue place refuses the job before anything
// of it is written: the last result and the keywords stay as they were, and no batch is left.
TEST_F(ConflexStartTest, ARefusedStartLeavesTheLastResultAndWritesNothing) {
  fs::create_directories(m_dir.path() / "conflex/bin");
  fs::create_directories(m_dir.path() / "queue");
  fs::create_directories(m_dir.path() / "work");
  (void)m_dir.write("conflex/bin/flex7b3_win_x64.exe", "");
  const std::string input = m_dir.write("work/ethanol.mol", "ethanol\r\n");
  const ConflexSettings settings{.keywordLine = "CONFLEX EMM2",
                                 .deleteFxf = true,
                                 .conflexPath = m_dir.write("conflex/CONFLEX.exe", ""),
                                 .appPath = m_dir.file("prog") + "/",
                                 .runWithJM = true,
                                 .userName = "given user",
                                 .queueFolder = m_dir.file("queue") + "/"};
  ConflexSettings noEngine = settings;
  noEngine.conflexPath = m_dir.file("none/CONFLEX.exe");
  const struct {
    const char* label;
    const ConflexSettings& settings;
    ConflexOutcome outcome;
    std::string refusal;
  } cases[] = {
      {"a queue with every place taken", settings, ConflexOutcome::Queued,
       "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job."},
      {"no engine", noEngine, ConflexOutcome::Stopped,
       m_dir.file("none/bin/flex7b3_win_x64.exe") + " not found"},
  };
  for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
    m_dir.write("queue/dowmark_" + std::to_string(n) + ".que", "taken");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_dir.write("work/ethanol.fxf", "old result");
    m_dir.write("work/ethanol.ini", "CONFLEX MMFF94S\r\n");
    const ConflexStart start = StartConflex(input, c.settings, {});
    EXPECT_EQ(start.outcome, c.outcome);
    EXPECT_EQ(start.refusal, c.refusal);
    EXPECT_EQ(m_dir.read(m_dir.file("work/ethanol.fxf")), "old result");
    EXPECT_EQ(m_dir.read(m_dir.file("work/ethanol.ini")), "CONFLEX MMFF94S\r\n");
    EXPECT_FALSE(fs::exists(conflexBatchPath(m_dir.file("work"))));
  }
}

}  // namespace
}  // namespace qm::conformer
