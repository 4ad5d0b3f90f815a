#include "platform/shutdown.h"

#include <gtest/gtest.h>

#include "platform/tests/temp_folder.h"

namespace {

TEST(ShutdownTest, DoesNothingUnlessTheSettingAllowsIt) {
  TempFolder dir;
  dir.writeScript("poweroff", "echo off > \"$(dirname \"$0\")/called\"\n");
  platform::setShutdownCommand({(dir.path() / "poweroff").string()});
  EXPECT_FALSE(platform::shutdownAllowed());
  EXPECT_EQ(platform::requestShutdown(), platform::ShutdownResult::Disabled);

  platform::setShutdownAllowed(true);
  EXPECT_EQ(platform::requestShutdown(), platform::ShutdownResult::Requested);
  EXPECT_TRUE(dir.waitFor("called"));

  std::string message;
  platform::setShutdownCommand({(dir.path() / "missing").string()});
  EXPECT_EQ(platform::requestShutdown(&message), platform::ShutdownResult::Failed);
  EXPECT_NE(message.find("missing"), std::string::npos);
  platform::setShutdownAllowed(false);
}

}  // namespace
