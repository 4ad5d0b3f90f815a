#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tests/temp_folder.h"

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::InstanceLock::setFolder(dir.path() / "locks"); }
  void TearDown() override { platform::InstanceLock::setFolder({}); }

  // Asks in a second process; its exit code: 0 taken, 1 refused (exclusive) or, for shared,
  // 0 first, 1 others hold it.
  static int inOtherProcess(bool exclusive, const char* name) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (exclusive) _exit(platform::InstanceLock::tryExclusive(name) ? 0 : 1);
      bool others = false;
      const auto lock = platform::InstanceLock::shared(name, others);
      _exit(others ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempFolder dir;
};

TEST_F(InstanceLockTest, RefusesALockThatAnotherProcessHolds) {
  {
    auto held = platform::InstanceLock::tryExclusive("dowmarkMutex");
    ASSERT_TRUE(held);
    EXPECT_EQ(inOtherProcess(true, "dowmarkMutex"), 1);
    EXPECT_EQ(inOtherProcess(true, "otherName"), 0);
  }
  // Released with its holder.
  EXPECT_EQ(inOtherProcess(true, "dowmarkMutex"), 0);
}

TEST_F(InstanceLockTest, SharedLockTellsTheFirstInstanceFromLaterOnes) {
  bool others = true;
  const auto first = platform::InstanceLock::shared("Quorvalen", others);
  EXPECT_FALSE(others);
  EXPECT_EQ(inOtherProcess(false, "Quorvalen"), 1);
  EXPECT_EQ(inOtherProcess(true, "Quorvalen"), 1);
}

TEST_F(InstanceLockTest, RejectsNamesThatAreNotPlainWords) {
  for (const char* name : {"", "../x", "a/b", ".hidden"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(platform::InstanceLock::tryExclusive(name), std::runtime_error);
  }
}

// Another user's folder or a link under the shared name (a shared /tmp) neither decides about
// our instances nor stops them: the locks go to a folder of the user's own home, where every
// instance finds them.
TEST_F(InstanceLockTest, TakesThePrivateFolderWhenTheSharedNameIsTaken) {
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", (dir.path() / "home").c_str(), 1);
  std::filesystem::create_directories(dir.path() / "home");
  std::filesystem::create_directories(dir.path() / "elsewhere");
  const auto squatted = dir.path() / "taken";
  std::vector<std::string> kinds = {"a link"};
  // Only root can give a folder to another user.
  if (::geteuid() == 0) kinds.push_back("another user's folder");
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    std::filesystem::remove_all(squatted);
    if (kind == "a link") {
      std::filesystem::create_directory_symlink(dir.path() / "elsewhere", squatted);
    } else {
      std::filesystem::create_directory(squatted);
      ASSERT_EQ(::chown(squatted.c_str(), 4242, 4242), 0);
    }
    platform::InstanceLock::setFolder(squatted);
    {
      auto held = platform::InstanceLock::tryExclusive("dowmarkMutex");
      ASSERT_TRUE(held);
      EXPECT_TRUE(
          std::filesystem::exists(dir.path() / "home/.cache/quorvalen-locks/dowmarkMutex.lock"));
      EXPECT_EQ(inOtherProcess(true, "dowmarkMutex"), 1);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "elsewhere"));
  }
  ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
