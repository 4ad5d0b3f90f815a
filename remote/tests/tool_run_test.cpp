#include "remote/tool_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace remote {
namespace {

using namespace std::chrono_literals;

TEST(ToolRun, InputPasswordPipeAndEnvironmentReachTheTool) {
  ToolRequest request;
  request.program = "/bin/sh";
  request.args = {"-c", "cat; cat /dev/fd/3; echo \"$QV_VALUE\" >&2; exit 3"};
  request.input = "from stdin\n";
  request.password = "p@ss word";
  request.environment = {{"QV_VALUE", "set"}};
  const ToolResult result = RunTool(request);
  EXPECT_EQ(result.startError, "");
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.out, "from stdin\np@ss word\n");
  EXPECT_EQ(result.err, "set\n");
  // Without a password the tool has no descriptor 3.
  request.password.clear();
  request.args = {"-c", "test -e /dev/fd/3 && echo open || echo closed"};
  EXPECT_EQ(RunTool(request).out, "closed\n");
}

TEST(ToolRun, AToolPastItsTimeOutIsEndedWithWhatItStarted) {
  ToolRequest request;
  request.program = "/bin/sh";
  // The child writes its own id, then both wait far past the time-out.
  request.args = {"-c", "sleep 60 & echo $!; wait"};
  request.timeout = 500ms;
  const auto begin = std::chrono::steady_clock::now();
  const ToolResult result = RunTool(request);
  // Ended at the time-out, well before the tool would have.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 40s);
  EXPECT_TRUE(result.timedOut);
  const pid_t sleeper = std::stoi(result.out);
  // Ended with its group (a zombie waiting for init counts as ended).
  bool gone = false;
  for (int i = 0; i < 2400 && !gone; ++i) {
    std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    gone = ::kill(sleeper, 0) != 0 || text.find(") Z") != std::string::npos;
    if (!gone) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(gone);
  request.program = "/nonexistent/plink";
  EXPECT_NE(RunTool(request).startError, "");
}

TEST(ToolRun, StartedToolsStopAndPortsAreFree) {
  ToolRequest request;
  request.program = "/bin/sleep";
  request.args = {"60"};
  const int pid = StartTool(request);
  ASSERT_GT(pid, 0);
  StopTool(pid);
  EXPECT_NE(::kill(pid, 0), 0);
  const int port = FreeLocalPort();
  EXPECT_GT(port, 1024);
  EXPECT_LT(port, 65536);
}

}  // namespace
}  // namespace remote
