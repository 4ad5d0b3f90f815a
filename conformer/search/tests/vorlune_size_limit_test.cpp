// A molecule above distance geometry's size limit, run through the built program: slow
// under the sanitizers, since the whole molecule is perceived and typed first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/run_captured.h"

namespace fs = std::filesystem;

namespace {

TEST(VorluneSizeLimitTest, MoleculeTooLargeForDistanceGeometryIsABadModel) {
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_size_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const auto r =
      platform::runCaptured(fs::path(QV_PROGRAM_DIR) / "vorlune",
                            {"--noGA", "-c", "1", std::string(1400, 'C'), "big.sdf"}, {}, folder);
  // The only molecule failed, so the run did.
  ASSERT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("\nCould not generate initial geometry for CCC"), std::string::npos);
  EXPECT_NE(r.err.find("ERROR: No molecule could be processed."), std::string::npos);
  std::ifstream in(folder / "big_bad.sdf");
  std::ostringstream bad;
  bad << in.rdbuf();
  EXPECT_NE(bad.str().find(">  <failure>\nDistance geometry failed to produce a valid geometry: "),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "big.sdf"));
  fs::remove_all(folder);
}

}  // namespace
