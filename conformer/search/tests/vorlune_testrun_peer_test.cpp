// vorlune's test run against RDKit: the best RMSD of each row of its statistics table is
// recomputed from the written conformers by RDKit's symmetry-aware heavy-atom RMSD.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/run_captured.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPrograms(QV_PROGRAM_DIR);
const fs::path kData(QV_TEST_DATA_DIR);

TEST(VorluneTestRunPeerTest, BestRMSDsAgreeWithRDKit) {
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_testrun_peer_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string input = (kData / "vorlune_small.sdf").string();
  const auto run = platform::runCaptured(kPrograms / "vorlune",
                                         {"-v", "1", "--testrun", "-c", "6", "--nGenerations", "4",
                                          "--randomSeed", "51277", input, "out.sdf"},
                                         {}, folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A conformer dropped for its stereochemistry counts in the table but is not written.
  ASSERT_EQ(run.out.find("Discarded "), std::string::npos) << run.out;
  const auto peer = platform::runCaptured(
      "/usr/bin/python3",
      {(kData / "testrun_rmsd_peer.py").string(), input, (folder / "out.sdf").string(),
       (folder / "out_statistics.txt").string()},
      {}, folder);
  EXPECT_EQ(peer.exitCode, 0) << peer.err;
  EXPECT_EQ(peer.out.find("FAIL"), std::string::npos) << peer.out;
  EXPECT_NE(peer.out.find("lactic_acid "), std::string::npos) << peer.out << peer.err;
  fs::remove_all(folder);
}

}  // namespace
