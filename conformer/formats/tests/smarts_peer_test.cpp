// RDKit, run now, still gives the answers the SMARTS reference test compares us with.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/run_captured.h"

namespace conformer::formats {
namespace {

TEST(SmartsPeerTest, RdkitGivesTheKeptAnswers) {
  const auto run =
      platform::runCaptured("/usr/bin/python3", {std::string(QV_TEST_DATA_DIR) + "/smarts_peer.py",
                                                 "answers", std::string(QV_TEST_DATA_DIR)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/smarts_rdkit_answers.txt");
  ASSERT_TRUE(in);
  std::ostringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(run.out, kept.str());
}

}  // namespace
}  // namespace conformer::formats
