// The built main program's MOPAC batch mode on Debian's mopac, with no display: its exit
// status tells whether MOPAC gave a result, whatever mopac's own status says.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace {

// `set` names what the environment holds instead ("DISPLAY=:987").
platform::CapturedRun runWithoutDisplay(const std::vector<std::string>& args,
                                        const std::vector<std::string>& set = {}) {
  std::vector<std::string> all{
      "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "OMP_NUM_THREADS=1"};
  all.insert(all.end(), set.begin(), set.end());
  all.insert(all.end(), {"timeout", "120", std::string(QV_PROGRAM_DIR) + "/quorvalen"});
  all.insert(all.end(), args.begin(), args.end());
  return platform::runCaptured("/usr/bin/env", all);
}

constexpr const char* kWater =
    " O   0.000000 1   0.000000 1   0.000000 1\r\n"
    " H   0.957000 1   0.000000 1   0.000000 1\r\n"
    " H  -0.240000 1   0.927000 1   0.000000 1\r\n\r\n";

TEST(BatchModePeerTest, EndsWithMopacsReasonWhenItGaveNoResult) {
  model::testing::TempDir dir;
  const struct {
    const char* name;
    const char* keywords;
    int exitCode;
    const char* said;  // on standard error
  } cases[] = {
      {"water", "PM7 1SCF", 0, nullptr},
      // mopac itself ends with status 0 here, having written a listing and no archive.
      {"refused", "PM7 1SCF NOSUCHKEYWORD", 1, "UNRECOGNIZED KEY-WORDS: (NOSUCHKEYWORD)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input =
        dir.write(std::string(c.name) + ".mop",
                  std::string(c.keywords) + "\r\n" + c.name + "\r\n\r\n" + kWater);
    const platform::CapturedRun run = runWithoutDisplay({input, "-mopac1", "-y"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(std::filesystem::exists(dir.file(std::string(c.name) + ".arc")), c.exitCode == 0);
    if (c.said) {
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("no refused.arc"), std::string::npos) << run.err;
    }
  }
}

// A display the environment names but that does not answer (an ssh session whose forwarding
// is gone), or a platform that cannot start, neither ends the run nor sends MOPAC to a terminal
// window that cannot open: the run gives its result as it does with no display at all.
TEST(BatchModePeerTest, RunsMopacWhateverDisplayTheEnvironmentNames) {
  model::testing::TempDir dir;
  const std::vector<std::vector<std::string>> environments = {
      {"DISPLAY=:987"}, {"QT_QPA_PLATFORM=xcb"}, {"QT_QPA_PLATFORM=", "DISPLAY=localhost:987"}};
  for (const auto& set : environments) {
    SCOPED_TRACE(set.front());
    const std::string input =
        dir.write("water.mop", std::string("PM7 1SCF\r\nwater\r\n\r\n") + kWater);
    std::filesystem::remove(dir.file("water.arc"));
    const platform::CapturedRun run = runWithoutDisplay({input, "-mopac1", "-y"}, set);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("water.arc"))) << run.err;
  }
}

}  // namespace
