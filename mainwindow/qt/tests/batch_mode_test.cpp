// The built main program in a batch mode, with no display: it runs to its end by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace {

std::set<std::string> scratchFolders() {
  std::set<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(QV_PROGRAM_DIR))
    if (entry.path().filename().string().rfind("xj_stack_", 0) == 0)
      out.insert(entry.path().filename().string());
  return out;
}

TEST(BatchModeTest, RunsWithoutADisplayAndEndsWithTheRunsExitCode) {
  model::testing::TempDir dir;
  const std::string water =
      dir.write("water.xyz", "3\nwater\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n");
  const std::set<std::string> before = scratchFolders();
  // No engine start is built into the program yet, so the MOPAC mode reports that and fails;
  // the point is that it says so on standard error and ends instead of waiting for a window.
  const platform::CapturedRun run = platform::runCaptured(
      "/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "timeout",
                       "120", std::string(QV_PROGRAM_DIR) + "/quorvalen", water, "-mopac1"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Closed as any run is: its scratch folder for undo states is gone. (A run that finds no other
  // instance also clears stale folders, so the folder may hold fewer than before.)
  const std::set<std::string> after = scratchFolders();
  EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
  EXPECT_NE(run.err.find("quorvalen: The MOPAC run is not available in this version"),
            std::string::npos)
      << run.err;
}

}  // namespace
