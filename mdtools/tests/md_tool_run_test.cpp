/*
 * Starts real processes through runTool and checks what comes back: exit code, log text,
 * cancellation, time-out and start errors. A test fills a ToolRun, hands it over and reads the
 * ToolOutcome once the call returns. The tests need bash on the path and a writable temporary
 * folder.
 */
#include "mdtools/md_tool_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace mdtools {
namespace {

namespace fs = std::filesystem;

class ToolRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name goes into the path, so tests of this fixture do not share files.
    m_dir = fs::temp_directory_path() /
            ("qv_tool_run_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string read(const std::string& name) {
    std::ifstream in(m_dir / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path m_dir;
};

TEST_F(ToolRunTest, InputGoesInAndOutputToTheLogInTheFolder) {
  ToolRun run;
  run.program = "bash";
  run.args = {"-c", "read a; read b; echo \"$a|$b|$PWD\"; echo err >&2; exit 3"};
  run.folder = m_dir.string();
  // Bash reads both lines as plain data; the $(...) must come back unexpanded.
  run.input = "LJ-(SR)\n$(rm -rf x)\n";
  run.logFile = "tool.log";
  int ticks = 0;
  run.onTick = [&ticks] { ++ticks; };
  const ToolOutcome outcome = runTool(run);
  EXPECT_TRUE(outcome.ended());
  EXPECT_EQ(outcome.exitCode, 3);
  EXPECT_EQ(read("tool.log"), "LJ-(SR)|$(rm -rf x)|" + m_dir.string() + "\nerr\n");
}

TEST_F(ToolRunTest, CancelAndTimeOutEndTheToolAndItsChildren) {
  struct Case {
    const char* label;
    bool cancel;
  };
  for (const Case& c : {Case{"cancel", true}, Case{"time-out", false}}) {
    SCOPED_TRACE(c.label);
    ToolRun run;
    run.program = "bash";
    run.args = {"-c", "sleep 30; echo late > late.txt"};
    run.folder = m_dir.string();
    int ticks = 0;
    run.onTick = [&ticks] { ++ticks; };
    if (c.cancel) {
      // Relies on onTick being called while the tool runs; otherwise ticks stays at 0 and nothing
      // cancels the sleep.
      run.cancelled = [&ticks] { return ticks >= 2; };
    } else {
      run.timeout = std::chrono::milliseconds(300);
    }
    const auto start = std::chrono::steady_clock::now();
    const ToolOutcome outcome = runTool(run);
    // Ended long before the tool would have.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(outcome.cancelled, c.cancel);
    EXPECT_EQ(outcome.timedOut, !c.cancel);
    EXPECT_FALSE(outcome.ended());
    // Were sleep alone ended, bash would go on to the echo and create this file.
    EXPECT_FALSE(fs::exists(m_dir / "late.txt"));
  }
}

TEST_F(ToolRunTest, AMissingProgramOrLogFolderIsAStartError) {
  ToolRun missing;
  missing.program = "no-such-tool-here";
  EXPECT_FALSE(runTool(missing).startError.empty());
  ToolRun badLog;
  badLog.program = "true";
  badLog.folder = m_dir.string();
  badLog.logFile = "no/such/dir/x.log";
  // The program itself can start, so the error has to come from the log and name it.
  EXPECT_NE(runTool(badLog).startError.find("x.log"), std::string::npos);
}

}  // namespace
}  // namespace mdtools
