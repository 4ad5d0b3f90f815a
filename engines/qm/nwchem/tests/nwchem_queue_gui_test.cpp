// "Run with JM" end to end with the real NWChem: the run queues its batch file, the job
// manager (off screen) takes it and runs it through qvbatch, and the tee's output and the
// orbital vectors come back beside the input.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "engines/qm/nwchem/nwchem_run.h"
#include "engines/qm/nwchem/nwchem_setup.h"
#include "engines/qm/tests/job_manager_fixture.h"
#include "model/user_folder.h"

namespace qm::nwchem {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using model::testing::TempDir;

using NWChemQueueTest = qm::testing::JobManagerQueueTest;

TEST_F(NWChemQueueTest, TheJobManagerRunsTheQueuedNWChemBatch) {
  setenv("OMP_NUM_THREADS", "1", 1);
  fs::copy_file(fs::path(QV_PROGRAM_DIR) / "lommerin", m_dir.path() / "lommerin");
  const fs::path listFile = startJobManager();
  ASSERT_FALSE(HasFailure());
  fs::create_directories(m_dir.path() / "jobs");
  storeWater();
  NWChemSetup d;
  nwchem::Setup(builtInNWChemDeck(model::Store().MolTitle), d);
  d.ComboBoxTaskOperation = "energy";
  // The window's Save writes the deck of its keyword text; the run is handed the same text.
  KeywordText = buildNWChemDeck(d);
  const std::string input = m_dir.file("jobs/w.nw");
  SaveGJF(input, 1);
  model::Store().MoleculeChanged = 0;
  RunHost host;
  host.programPaths.NWChemPath = holdEngine("/usr/bin/nwchem");
  host.keywordText = KeywordText;
  host.runWithJM = true;
  host.appPath = model::AppPath;
  host.queueFolder = model::UserFolder();
  ASSERT_EQ(StartNWChem(input, host, {}).outcome, RunOutcome::Queued);
  // NWChem takes one core in the queue line; the job stays in the list until it is let go.
  const std::string list = waitForListLine(listFile, " 5 1 ");
  EXPECT_NE(list.find(" 5 1 "), std::string::npos) << list;
  releaseEngine();
  // The vectors are moved back at the batch's end: wait for them.
  const std::string vectors = m_dir.file("jobs/w.movecs");
  for (int i = 0; i < 2400 && !fs::exists(vectors); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(fs::exists(vectors)) << TempDir::read(listFile.string());
  // The batch's last lines copy the listing back: wait until it reads whole.
  NWChemOutput out;
  for (int i = 0; i < 2400; ++i) {
    out = readNWChemOutput(m_dir.file("jobs/w.out"));
    if (out.dipoleRead && out.atoms.size() == 3u) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(out.atoms.size(), 3u);
  EXPECT_TRUE(out.dipoleRead);
}

}  // namespace
}  // namespace qm::nwchem
