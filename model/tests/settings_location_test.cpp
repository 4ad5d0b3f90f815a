#include "model/settings_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "model/tests/temp_dir.h"

namespace model {
namespace {

// Sets an environment variable for the test's time, or removes it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SettingsLocationTest, TheUsersFolderFollowsTheBaseDirectoryRules) {
  const struct {
    const char* label;
    const char* xdg;
    const char* home;
    std::string folder;
  } cases[] = {
      {"XDG_CONFIG_HOME", "/cfg", "/home/u", "/cfg/quorvalen"},
      {"relative XDG_CONFIG_HOME is ignored", "cfg", "/home/u", "/home/u/.config/quorvalen"},
      {"empty XDG_CONFIG_HOME", "", "/home/u", "/home/u/.config/quorvalen"},
      {"neither", nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
    const ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(userConfigFolder(), c.folder);
    EXPECT_EQ(userSettingsFile(), c.folder.empty() ? "" : c.folder + "/atoms1.xjx");
  }
}

TEST(SettingsLocationTest, DataAndScratchFoldersFollowTheBaseDirectoryRules) {
  // Runtime folders as a session may hand them over: the user's own (0700), one that does
  // not exist, one open to others, and (when the test may give it away) another user's.
  const testing::TempDir dir;
  const std::string own = dir.file("own"), open = dir.file("open"), foreign = dir.file("foreign");
  for (const std::string& folder : {own, open, foreign}) ::mkdir(folder.c_str(), 0700);
  ::chmod(open.c_str(), 0755);
  const bool canGiveAway = ::geteuid() == 0 && ::chown(foreign.c_str(), 65534, 65534) == 0;
  const struct {
    const char* label;
    const char* data;
    const char* runtime;
    const char* cache;
    const char* home;
    std::string dataFolder;
    std::string scratchRoot;
  } cases[] = {
      {"all set", "/d", own.c_str(), "/c", "/home/u", "/d/quorvalen", own + "/quorvalen"},
      {"no runtime folder: the cache", "/d", nullptr, "/c", "/home/u", "/d/quorvalen",
       "/c/quorvalen"},
      {"a runtime folder that does not exist: the cache", "/d", "/run/user/98765", "/c", "/home/u",
       "/d/quorvalen", "/c/quorvalen"},
      {"a runtime folder open to others: the cache", "/d", open.c_str(), "/c", "/home/u",
       "/d/quorvalen", "/c/quorvalen"},
      {"another user's runtime folder: the cache", "/d", canGiveAway ? foreign.c_str() : nullptr,
       "/c", "/home/u", "/d/quorvalen", "/c/quorvalen"},
      {"HOME only", nullptr, nullptr, nullptr, "/home/u", "/home/u/.local/share/quorvalen",
       "/home/u/.cache/quorvalen"},
      {"relative values are ignored", "d", "run", "c", "/home/u", "/home/u/.local/share/quorvalen",
       "/home/u/.cache/quorvalen"},
      {"nothing", nullptr, nullptr, nullptr, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ScopedEnvironment data("XDG_DATA_HOME", c.data);
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
    const ScopedEnvironment cache("XDG_CACHE_HOME", c.cache);
    const ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(userDataFolder(), c.dataFolder);
    EXPECT_EQ(userScratchRoot(), c.scratchRoot);
    // The cache folder stays the fallback, should the first not be made.
    std::vector<std::string> roots;
    if (!c.scratchRoot.empty()) roots.push_back(c.scratchRoot);
    if (c.scratchRoot == own + "/quorvalen") roots.push_back("/c/quorvalen");
    EXPECT_EQ(userScratchRoots(), roots);
  }
}

}  // namespace
}  // namespace model
