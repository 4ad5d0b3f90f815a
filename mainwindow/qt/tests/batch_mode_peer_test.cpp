// The built main program's MOPAC batch mode on Debian's mopac, with no display: its exit
// status tells whether MOPAC gave a result, whatever mopac's own status says.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace {

platform::CapturedRun runWithoutDisplay(const std::vector<std::string>& args) {
  std::vector<std::string> all{
      "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "OMP_NUM_THREADS=1"};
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

}  // namespace
