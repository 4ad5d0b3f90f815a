// A molecule above distance geometry's size limit, run through the built program: refused
// by its size before it is perceived and typed.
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
  // Refused before it is prepared, by its size as parsed (its hydrogens included).
  EXPECT_NE(r.err.find("\nCCCC"), std::string::npos);
  EXPECT_NE(r.err.find(": The molecule has 4202 atoms, more than the 4000 vorlune works on."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("ERROR: No molecule could be processed."), std::string::npos);
  std::ifstream in(folder / "big_bad.sdf");
  std::ostringstream bad;
  bad << in.rdbuf();
  EXPECT_NE(bad.str().find(">  <failure>\nThe molecule has 4202 atoms, more than the 4000"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "big.sdf"));
  fs::remove_all(folder);
}

}  // namespace
