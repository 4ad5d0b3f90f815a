// The start of a pw.x run end to end with Debian's pw.x 6.7: the batch file TQE::Start writes
// runs under qvbatch (directly, through mpiexec, and through the job manager), the tee writes
// the .pwout and pw.x its output folder, and a Backup start keeps the previous folder whole.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engines/qm/tests/job_manager_fixture.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/qe.h"
#include "engines/solid/tests/qe_run_fixture.h"
#include "platform/process.h"
#include "platform/run_captured.h"

namespace solid {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void allowSmallRuns() {
  setenv("OMP_NUM_THREADS", "1", 1);
  // Open MPI refuses to start as root (containers, CI) without both of these.
  setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
  setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
}

class QERunPeerTest : public testing::QERunTest {
 protected:
  void SetUp() override {
    QERunTest::SetUp();
    allowSmallRuns();
    model::QEProgramPath = "/usr/bin/pw.x";
    fs::copy_file(fs::path(QV_PROGRAM_DIR) / "lommerin", m_dir / "lommerin");
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
  }
  void TearDown() override {
    platform::setBatchInterpreter({});
    QERunTest::TearDown();
  }
  // Starts (queued, so nothing runs by itself) and runs the batch file the start wrote; the
  // closing pause is left out after the first whole run, so that the suite does not wait.
  std::string startAndRun(bool whole) {
    m_messages.clear();
    m_notes.clear();
    start();
    // Only the job manager itself is missing here: the job is queued, and its start's failure
    // is the run's report.
    EXPECT_TRUE(m_notes.empty() || m_notes.back().find("dowmark") != std::string::npos)
        << m_notes.back();
    EXPECT_TRUE(m_messages.empty()) << m_messages.back();
    fs::remove(m_dir / "dowmark_1.que");
    std::string batch = readFile(m_dir / "si.bat");
    if (!whole) {
      batch.resize(batch.rfind("ping -n 10"));
      writeFile(m_dir / "si_quick.bat", batch);
    }
    const platform::CapturedRun ran =
        platform::runCaptured(std::string(QV_PROGRAM_DIR) + "/qvbatch",
                              {file(whole ? "si.bat" : "si_quick.bat")}, {}, m_dir);
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    const std::string out = readFile(m_dir / "si.pwout");
    EXPECT_NE(out.find("JOB DONE."), std::string::npos) << ran.out << ran.err;
    // The console sees what the output file holds.
    EXPECT_NE(ran.out.find("JOB DONE."), std::string::npos);
    return out;
  }
};

TEST_F(QERunPeerTest, RunsBackupContinueAndMpi) {
  saveSilicon();
  startAndRun(true);
  EXPECT_EQ(readFile(m_dir / "si.bat").find("\r\n"), std::string("@echo off").size());
  std::size_t lines = 0;
  for (char c : readFile(m_dir / "si.bat")) lines += c == '\n';
  EXPECT_EQ(lines, 13u);
  const fs::path schema = fs::path("xj.save") / "data-file-schema.xml";
  ASSERT_TRUE(fs::exists(m_dir / "si_qe_data" / schema));
  // pw.x runs in the structure's folder: nothing of it lands in ours.
  EXPECT_FALSE(fs::exists(fs::current_path() / "CRASH"));

  // Backup: the first run's folder, its xj.save and charge density included, moves aside.
  const auto firstSchema = fs::file_size(m_dir / "si_qe_data" / schema);
  startAndRun(false);
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_EQ(m_questions[0], "Are you sure you want to overwrite " + file("si.pwout") + "?");
  EXPECT_EQ(fs::file_size(m_dir / "si_qe_data1" / schema), firstSchema);
  EXPECT_TRUE(fs::exists(m_dir / "si_qe_data1" / "xj.save" / "charge-density.dat"));
  EXPECT_TRUE(fs::exists(m_dir / "si_qe_data" / schema));

  // Continue reuses the folder the input names; no new backup is made.
  qeKeywords().SavedCtrl.TypeOutDir = "Continue";
  startAndRun(false);
  EXPECT_EQ(fs::path(qeKeywords().ContinueOutDir), m_dir / "si_qe_data");
  EXPECT_FALSE(fs::exists(m_dir / "si_qe_data2"));

  // MPI with two processes.
  qeKeywords().SavedCtrl.TypeOutDir = "Create";
  qeKeywords().SavedCtrl.MPI = true;
  qeKeywords().SavedCtrl.NMPI = "2";
  const std::string out = startAndRun(false);
  EXPECT_NE(out.find("running on     2 processors"), std::string::npos) << out.substr(0, 1500);
  EXPECT_TRUE(fs::exists(m_dir / "si_qe_data2" / schema));
}

// The queue end to end: the job manager of the test's own takes the queued batch and runs it
// through qvbatch, with MPI's process count as the job's cores.
class QEQueuePeerTest : public qm::testing::JobManagerQueueTest {
 protected:
  void SetUp() override {
    JobManagerQueueTest::SetUp();
    allowSmallRuns();
    setKeywordMemos(&m_memos);
    qeKeywords() = QEKeywords{};
    qeStartHooks() = QEStartHooks{};
    qeStartHooks().environment = [] {
      qm::RunHost host = testing::qeTestEnvironment();
      host.runWithJM = true;
      return host;
    };
    testing::setQETestReadAndSave();
    m_savedPath = model::QEProgramPath;
    model::QEProgramPath = holdEngine("/usr/bin/pw.x");
    fs::copy_file(fs::path(QV_PROGRAM_DIR) / "lommerin", m_dir.path() / "lommerin");
  }
  void TearDown() override {
    qeStartHooks() = QEStartHooks{};
    setKeywordMemos(nullptr);
    model::QEProgramPath = m_savedPath;
    JobManagerQueueTest::TearDown();
  }
  testing::StringMemos m_memos;
  std::string m_savedPath;
};

TEST_F(QEQueuePeerTest, TheJobManagerRunsTheQueuedBatch) {
  const fs::path listFile = startJobManager();
  ASSERT_FALSE(HasFailure());
  testing::storePrimitiveSilicon();
  QEKeywords& k = qeKeywords();
  k.Saved.CutoffWaveFunc = "12.";
  k.Saved.CutoffChargeDensity = "48.";
  k.Saved.Ktype = "Automatic";
  k.Saved.Kpoints = {"2 2 2 0 0 0"};
  k.SavedCtrl.MPI = true;
  k.SavedCtrl.NMPI = "2";
  testing::chooseSiliconLda();
  WriteKeywordsToMainWindow(k);
  fs::create_directories(m_dir.path() / "jobs");
  const std::string pwin = m_dir.file("jobs/si.pwin");
  SavePwin(pwin, qeKeywords());
  model::Store().MoleculeChanged = 0;
  const QEStart started = TQE::Start(pwin, mainWindowStartModel(), qeKeywords(),
                                     [](const std::string& text) { ADD_FAILURE() << text; });
  EXPECT_EQ(started.failure, "");
  EXPECT_EQ(started.currentFile, std::nullopt) << "no Save As for a saved .pwin";
  // The job holds the two cores its processes use; it stays in the list until it is let go.
  const std::string list = waitForListLine(listFile, " 5 2 ");
  EXPECT_NE(list.find(" 5 2 "), std::string::npos) << list;
  releaseEngine();
  const std::string schema = m_dir.file("jobs/si_qe_data/xj.save/data-file-schema.xml");
  const std::string out = m_dir.file("jobs/si.pwout");
  for (int i = 0; i < 2400 && !fs::exists(schema); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(fs::exists(schema)) << model::testing::TempDir::read(listFile.string());
  for (int i = 0;
       i < 2400 && model::testing::TempDir::read(out).find("JOB DONE.") == std::string::npos; ++i)
    std::this_thread::sleep_for(50ms);
  EXPECT_NE(model::testing::TempDir::read(out).find("JOB DONE."), std::string::npos);
}

}  // namespace
}  // namespace solid
