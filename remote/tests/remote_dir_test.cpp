/*
 * Checks how SplitRemoteDir turns the typed remote directory into folder parts, and that
 * JobFolderPath joins the parts after the first.
 */
#include "remote/remote_dir.h"

#include <gtest/gtest.h>

namespace remote {
namespace {

TEST(RemoteDir, LayoutsByTheFormOfTheText) {
  struct Case {
    const char* text;
    bool llsubmit;
    std::vector<std::string> parts;
  };
  // Blank text falls back to the three names. Unquoted, run1.v2 loses its dot, while ''a/b.c'
  // stays one part with dot and slash.
  const Case cases[] = {
      {"", false, {"user1", "g09", "h2o"}},
      {"   ", false, {"user1", "g09", "h2o"}},
      {"work/run1.v2", false, {"work", "run1v2"}},
      {"/work/a/b/", false, {"work", "a", "b"}},
      {"//scratch/run", false, {"/scratch", "run"}},
      {"//scratch", false, {"/scratch"}},
      {"''my dir''", false, {".", "my dir"}},
      {"''a/b.c'", false, {".", "a/b.c"}},
      {"'/data'", false, {"/data/user1", "g09", "h2o"}},
      {"jobs/x", true, {"user1", "jobs", "x"}},
      {"my jobs/job one", false, {"my jobs", "job one"}},
  };
  const RemoteDirNames names{"user1", "g09", "h2o", false};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RemoteDirNames n = names;
    n.llsubmit = c.llsubmit;
    EXPECT_EQ(SplitRemoteDir(c.text, n), c.parts);
  }
  EXPECT_EQ(JobFolderPath({"user1", "g09", "h2o"}), "g09/h2o/");
}

TEST(RemoteDir, ADeepPathKeepsItsRestInTheLastPart) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "d" + std::to_string(i) + "/";
  const auto parts = SplitRemoteDir(text, {"u", "g09", "h2o", false});
  ASSERT_EQ(parts.size(), std::size_t(kMaxRemoteDirParts));
  // The first nineteen folders get a part each. Index 19 takes d20 to d25 unsplit, and even keeps
  // the closing slash that "/work/a/b/" loses.
  EXPECT_EQ(parts[18], "d19");
  EXPECT_EQ(parts[19], "d20/d21/d22/d23/d24/d25/");
}

}  // namespace
}  // namespace remote
