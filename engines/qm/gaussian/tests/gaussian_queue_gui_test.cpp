// "Run with JM" end to end: the run queues its batch file, the job manager (off screen)
// takes it and runs it through qvbatch in the batch's folder, and the stand-in program runs
// in the work folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/qm/gaussian/gaussian_run.h"
#include "engines/qm/tests/job_manager_fixture.h"
#include "model/user_folder.h"

namespace qm::gaussian {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using model::testing::TempDir;

class GaussianQueueTest : public qm::testing::JobManagerQueueTest {
 protected:
  void SetUp() override {
    JobManagerQueueTest::SetUp();
    fs::create_directories(m_dir.path() / "g09dir");
    // The stand-in says where it runs; held, it stays running until the test has looked at
    // the queue.
    const std::string g09 =
        m_dir.write("g09dir/g09",
                    "#!/bin/sh\npwd > \"$PWD/ran.part\"\nmv \"$PWD/ran.part\" \"$PWD/ran.txt\"\n");
    fs::permissions(g09, fs::perms::owner_all);
    m_gaussian = holdEngine(g09);
  }
  std::string m_gaussian;
};

TEST_F(GaussianQueueTest, TheJobManagerRunsTheQueuedBatch) {
  // Room for four cores, so the job of the input's two runs at once.
  const fs::path listFile = startJobManager();
  ASSERT_FALSE(HasFailure());

  fs::create_directories(m_dir.path() / "jobs");
  m_dir.write("jobs/w.gjf", "%nproc=2\r\n# hf\r\n\r\nw\r\n\r\n0 1\r\nH\r\nH 1 0.74\r\n\r\n");
  RunHost host;
  host.keywordText = "%nproc=2\r\n# hf\r\n\r\nw\r\n\r\n0 1";
  host.runWithJM = true;
  host.appPath = model::AppPath;
  host.queueFolder = model::UserFolder();
  host.programPaths.GaussianPath = m_gaussian;
  ASSERT_EQ(StartGaussian(m_dir.file("jobs/w.gjf"), host, {}).outcome, RunOutcome::Queued);
  const fs::path ran = m_dir.path() / "jobs" / "w.gjf_temp" / "ran.txt";
  for (int i = 0; i < 2400 && !fs::exists(ran); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(fs::exists(ran)) << TempDir::read(listFile.string());
  // The queue line carries the input's processor count.
  const std::string list = waitForListLine(listFile, " 5 2 ");
  EXPECT_NE(list.find(" 5 2 "), std::string::npos) << list;
  releaseEngine();
  EXPECT_EQ(TempDir::read(ran.string()),
            fs::canonical(m_dir.path() / "jobs" / "w.gjf_temp").string() + "\n");
}

}  // namespace
}  // namespace qm::gaussian
