/*
 * Checks which folder temporary files go to, and that such a file has lost its name while its
 * descriptor is still open. Both tests steer the choice through TMPDIR, which the fixture puts
 * back afterwards, even when an assertion ends the test early.
 */
#include "platform/temp_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class TempFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("TMPDIR")) m_saved = v;
  }
  void TearDown() override {
    if (m_saved)
      setenv("TMPDIR", m_saved->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  TempFolder m_dir;
  // Stays without a value when TMPDIR was not set, so that TearDown unsets it instead of leaving
  // it empty.
  std::optional<std::string> m_saved;
};

TEST_F(TempFileTest, TheUsersTemporaryFolderIsTakenWhenItIsOne) {
  const std::string own = (m_dir.path() / "tmp").string();
  fs::create_directories(own);
  const struct {
    const char* label;
    const char* value;
    fs::path folder;
  } cases[] = {
      {"a folder", own.c_str(), own},
      {"not set", nullptr, "/tmp"},
      {"relative", "tmp", "/tmp"},
      {"missing", "/no/such/folder", "/tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.value)
      setenv("TMPDIR", c.value, 1);
    else
      unsetenv("TMPDIR");
    EXPECT_EQ(platform::tempFolder(), c.folder);
  }
}

TEST_F(TempFileTest, TheFileIsMadeThereAndUnlinkedAtOnce) {
  const fs::path own = m_dir.path() / "tmp";
  fs::create_directories(own);
  setenv("TMPDIR", own.c_str(), 1);
  const int fd = platform::unlinkedTempFile("qv_test");
  ASSERT_GE(fd, 0);
  // Open, but no longer in the folder.
  const std::string target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
  // Linux adds " (deleted)" to the link of an unlinked file, so only the start of the path is
  // compared.
  EXPECT_EQ(target.rfind((own / "qv_test").string(), 0), 0u) << target;
  EXPECT_TRUE(fs::is_empty(own));
  ::close(fd);
}

}  // namespace
