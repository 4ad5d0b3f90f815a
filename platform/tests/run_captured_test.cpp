/*
 * Checks that runCaptured hands arguments over unchanged, feeds input, keeps the two output
 * streams apart and throws when the program cannot start.
 */
#include "platform/run_captured.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(RunCapturedTest, PassesArgumentsWithoutAShell) {
  const auto run = platform::runCaptured("/bin/echo", {"a;b", "$HOME", "x|y", "\"q\""});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "a;b $HOME x|y \"q\"\n");
}

TEST(RunCapturedTest, FeedsInputAndCollectsBothStreamsAndExitCode) {
  // cat reads until its input ends, so the run finishes only once the input has been closed.
  const auto run =
      platform::runCaptured("/bin/sh", {"-c", "cat; echo oops >&2; exit 3"}, "hello\n");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "hello\n");
  EXPECT_EQ(run.err, "oops\n");
}

TEST(RunCapturedTest, ReportsAProgramThatCannotStart) {
  EXPECT_THROW(platform::runCaptured("/nonexistent/program", {}), std::runtime_error);
}

}  // namespace
