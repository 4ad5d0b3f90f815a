// "Run with JM" end to end with the real program: the run queues its batch file, the job
// manager (off screen) takes it and runs it through qvbatch, and mopac's listing comes back
// beside the input.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/mopac/mopac_run.h"
#include "engines/qm/tests/job_manager_fixture.h"
#include "model/user_folder.h"

namespace qm::mopac {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using model::testing::TempDir;

using MopacQueueTest = qm::testing::JobManagerQueueTest;

TEST_F(MopacQueueTest, TheJobManagerRunsTheQueuedMopacBatch) {
  const fs::path listFile = startJobManager();
  ASSERT_FALSE(HasFailure());

  fs::create_directories(m_dir.path() / "jobs");
  const std::string head = "PM6 1SCF\r\nw\r\n";
  m_dir.write("jobs/w.dat", head +
                                "\r\n O 0 1 0 1 0 1\r\n H 0.957 1 0 1 0 1\r\n"
                                " H -0.24 1 0.927 1 0 1\r\n\r\n");
  model::Store().MoleculeChanged = 0;
  MopacRunHost host;
  host.run.keywordText = head;
  host.run.runWithJM = true;
  host.run.appPath = model::AppPath;
  host.run.queueFolder = model::UserFolder();
  ASSERT_EQ(StartMopac(m_dir.file("jobs/w.dat"), holdEngine("/usr/bin/mopac"), host).outcome,
            RunOutcome::Queued);
  // MOPAC takes one core in the queue line; the job stays in the list until it is let go.
  const std::string list = waitForListLine(listFile, " 5 1 ");
  EXPECT_NE(list.find(" 5 1 "), std::string::npos) << list;
  releaseEngine();
  // The listing is copied back at the batch's end: wait until it is whole.
  const std::string listing = m_dir.file("jobs/w.out");
  bool done = false;
  for (int i = 0; i < 2400 && !done; ++i) {
    std::this_thread::sleep_for(50ms);
    done =
        fs::exists(listing) && TempDir::read(listing).find("== MOPAC DONE ==") != std::string::npos;
  }
  ASSERT_TRUE(done) << TempDir::read(listFile.string());
  EXPECT_TRUE(readMopacCharges(listing, {"O", "H", "H"}).mullikenRead);
}

}  // namespace
}  // namespace qm::mopac
