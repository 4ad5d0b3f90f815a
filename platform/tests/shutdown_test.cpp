/*
 * Checks the shutdown request, called directly and reached from a batch file, with a small shell
 * script as the power-off command. The script shows that it ran by leaving a marker file, which
 * the tests wait for or expect to be absent. The permission and the command outlast a single call,
 * so each test turns the permission off again at its end, and the first one relies on finding it
 * off.
 */
#include "platform/shutdown.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/batch_interpreter.h"
#include "platform/run_captured.h"
#include "platform/tests/temp_folder.h"

namespace {

TEST(ShutdownTest, DoesNothingUnlessTheSettingAllowsIt) {
  TempFolder dir;
  // The marker is placed through $0, so it lands beside the script whatever the working folder is.
  dir.writeScript("poweroff", "echo off > \"$(dirname \"$0\")/called\"\n");
  platform::setShutdownCommand({(dir.path() / "poweroff").string()});
  EXPECT_FALSE(platform::shutdownAllowed());
  EXPECT_EQ(platform::requestShutdown(), platform::ShutdownResult::Disabled);

  platform::setShutdownAllowed(true);
  EXPECT_EQ(platform::requestShutdown(), platform::ShutdownResult::Requested);
  EXPECT_TRUE(dir.waitFor("called"));

  std::string message;
  // The permission is still on here, so Failed tells a command that cannot be started from one
  // that is not allowed.
  platform::setShutdownCommand({(dir.path() / "missing").string()});
  EXPECT_EQ(platform::requestShutdown(&message), platform::ShutdownResult::Failed);
  EXPECT_NE(message.find("missing"), std::string::npos);
  platform::setShutdownAllowed(false);
}

}  // namespace

namespace {

// A batch's shutdown step ("shutdown.exe -s -f", as the batch queue writes it) asks the
// platform: nothing without the user's setting, the stand-in power-off with it, and never a
// program named shutdown in the program folder or on PATH.
TEST(ShutdownTest, BatchShutdownStepGoesThroughTheRequest) {
  TempFolder dir;
  std::filesystem::create_directories(dir.path() / "config" / "quorvalen");
  std::filesystem::create_directories(dir.path() / "bin");
  // These decoys are in both the program folder and the job's PATH; either one would leave
  // path_shutdown in the folder above bin.
  for (const char* name : {"bin/shutdown", "bin/shutdown.exe"})
    dir.writeScript(name, "echo ran > \"$(dirname \"$0\")/../path_shutdown\"\n");
  dir.writeScript("poweroff", "echo off > \"$(dirname \"$0\")/called\"\n");
  dir.write("job.bat", "@echo off\r\nset PATH=" + (dir.path() / "bin").string() +
                           ";%PATH%\r\nshutdown.exe -s -f\r\necho %ERRORLEVEL%\r\n");
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied because a later setenv may invalidate the pointer from getenv; afterwards the pointer
  // is only tested for null.
  const std::string keptConfig = savedConfig ? savedConfig : "";
  ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
  platform::setShutdownCommand({(dir.path() / "poweroff").string()});
  platform::BatchOptions options;
  options.programFolder = dir.path() / "bin";
  options.workDir = dir.path();

  // The program itself, as the batch queue starts it: no setting, no power-off.
  const platform::CapturedRun refused =
      platform::runCaptured(std::string(QV_PROGRAM_DIR) + "/qvbatch",
                            {(dir.path() / "job.bat").string()}, {}, dir.path());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "1\n");
  EXPECT_NE(refused.err.find("AllowShutdown=1"), std::string::npos) << refused.err;
  EXPECT_EQ(platform::runBatchFile(dir.path() / "job.bat", {}, options), 1);
  EXPECT_FALSE(dir.exists("called"));

  // The comment line and the spaces around the entry must not keep the setting from being read.
  dir.write("config/quorvalen/dowmark.conf", "# ours\n  AllowShutdown=1  \n");
  EXPECT_TRUE(platform::readShutdownSetting(platform::shutdownSettingFile()));
  EXPECT_EQ(platform::runBatchFile(dir.path() / "job.bat", {}, options), 0);
  EXPECT_TRUE(dir.waitFor("called"));
  EXPECT_FALSE(dir.exists("path_shutdown"));

  platform::setShutdownAllowed(false);
  if (savedConfig)
    ::setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
