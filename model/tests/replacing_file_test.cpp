#include "model/replacing_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/file_error.h"
#include "size_limited_child.h"
#include "temp_dir.h"

namespace model {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// `save` run as on a full disk: the FileError's text, or "saved" when nothing was thrown.
std::string saveInChildWithLimit(rlim_t limitBytes, const std::function<void()>& save) {
  return testing::runWithFileSizeLimit(limitBytes, [&]() -> std::string {
    try {
      save();
    } catch (const FileError& e) {
      return e.what();
    }
    return "saved";
  });
}

// A save that cannot be completed (a file larger than the process may write, a device that
// takes nothing) leaves the old file byte for byte, no temporary file, and names the user's
// file and the system's reason; each way of writing is tried.
TEST(ReplacingFileTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  TempDir dir;
  const std::string big(1 << 20, 'n');
  const struct {
    const char* label;
    std::function<void(const std::string&)> save;
  } ways[] = {
      {"whole bytes", [&](const std::string& p) { WriteFileReplacing(p, big); }},
      {"stream",
       [&](const std::string& p) {
         ReplacingFile file(p);
         for (int i = 0; i < 1024; ++i) file.stream() << std::string(1024, 's');
         file.commit();
       }},
      {"set",
       [&](const std::string& p) {
         ReplacingFileSet set;
         set.add(p + ".small").write("small");
         set.add(p).write(big);
         set.commit();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.label);
    const std::string target = dir.write("out.dat", "old contents");
    const std::string said = saveInChildWithLimit(64 * 1024, [&] { way.save(target); });
    EXPECT_NE(said.find(target), std::string::npos) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_EQ(TempDir::read(target), "old contents");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.dat"});
    fs::remove(target);
  }
  // A device is written into, not replaced: /dev/full refuses and stays a device, /dev/null
  // takes everything.
  try {
    WriteFileReplacing("/dev/full", "x");
    ADD_FAILURE() << "no error for /dev/full";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "/dev/full: cannot write: No space left on device");
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_NO_THROW(WriteFileReplacing("/dev/null", big));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A folder in the target's place, and a missing folder, are named too.
  fs::create_directory(dir.file("folder"));
  EXPECT_THROW(WriteFileReplacing(dir.file("folder"), "x"), FileError);
  try {
    WriteFileReplacing(dir.file("gone/out.dat"), "x");
    ADD_FAILURE() << "no error for a missing folder";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(dir.file("gone/out.dat")), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
  }
}

// The temporary file's name is the writer's own, so the longest name a folder allows is saved
// as a new file and over an old one.
TEST(ReplacingFileTest, SavesANameOfTheLongestLength) {
  TempDir dir;
  for (const std::size_t length : {1, 246, 255}) {
    SCOPED_TRACE(length);
    const std::string target = dir.file(std::string(length, 'a'));
    WriteFileReplacing(target, "first");
    EXPECT_EQ(TempDir::read(target), "first");
    ReplacingFile file(target);
    file.stream() << "second";
    file.commit();
    EXPECT_EQ(TempDir::read(target), "second");
    fs::remove(target);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A killed save's leftovers of this writer's naming are removed by the next save into the
// folder; one a live save holds stays, and so does every other file.
TEST(ReplacingFileTest, TheNextSaveRemovesAKilledSavesLeftovers) {
  TempDir dir;
  const std::string stale = dir.write(".qvsave-Ab3dE9", "half");
  const std::string held = dir.write(".qvsave-He1dXx", "being written");
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const std::string others[] = {dir.write(".qvsave-short", "not ours"),
                                dir.write("qvsave-Ab3dE9", "not hidden"),
                                dir.write(".qvsave-Ab3dE9x", "longer")};
  WriteFileReplacing(dir.file("result.txt"), "new");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(held));
  for (const std::string& other : others) EXPECT_TRUE(fs::exists(other)) << other;
  ::close(fd);
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.file("result.txt")), 1);
  EXPECT_TRUE(IsReplacingTemporaryName(".qvsave-Ab3dE9"));
  EXPECT_FALSE(IsReplacingTemporaryName(".qvsave-Ab3d!9"));
}

// A set is replaced whole or not at all: a member that cannot be written leaves every old
// file, and a rename failing after others went through puts those back (an old file, or no
// file where there was none).
TEST(ReplacingFileTest, ASetIsReplacedWholeOrNotAtAll) {
  TempDir dir;
  const std::string a = dir.write("pio.frag1", "old 1");
  const std::string b = dir.write("pio.frag2", "old 2");
  const std::string c = dir.file("pio.frag3");
  WriteFilesReplacing({{a, "new 1"}, {b, "new 2"}, {c, "new 3"}});
  EXPECT_EQ(TempDir::read(a), "new 1");
  EXPECT_EQ(TempDir::read(b), "new 2");
  EXPECT_EQ(TempDir::read(c), "new 3");
  fs::remove(c);
  {
    ReplacingFileSet set;
    set.add(a).write("newer 1");
    set.add(c).write("newer 3");
    set.add(b).write("newer 2");
    // The last member's target turns into a folder before the set is renamed.
    fs::remove(b);
    fs::create_directory(b);
    try {
      set.commit();
      ADD_FAILURE() << "the set was committed over a folder";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(b), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(TempDir::read(a), "new 1");
  EXPECT_FALSE(fs::exists(c));
  EXPECT_TRUE(fs::is_directory(b));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"pio.frag1", "pio.frag2"}));
  {
    // Dropped without a commit: nothing changes.
    ReplacingFileSet set;
    set.add(a).write("dropped");
  }
  EXPECT_EQ(TempDir::read(a), "new 1");
}

// Killed at any moment of a big save, the target holds the old file or the new one whole, and
// the next save leaves no temporary file behind.
TEST(ReplacingFileTest, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  TempDir dir;
  const std::string target = dir.file("big.out");
  const std::string oldBytes(3 << 20, 'o');
  constexpr int kChunks = 8;
  const std::string chunk(1 << 20, 'N');
  const std::string newBytes = [&] {
    std::string all;
    for (int i = 0; i < kChunks; ++i) all += chunk;
    return all;
  }();
  // Killed after chunk k was written; kChunks + 1: after the commit.
  for (int killAfter : {0, 1, 4, kChunks, kChunks + 1}) {
    SCOPED_TRACE(killAfter);
    WriteFileReplacing(target, oldBytes);
    int told[2], go[2];
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(told[0]);
      ::close(go[1]);
      char byte = 0;
      const auto step = [&] {
        (void)!::write(told[1], "s", 1);
        (void)!::read(go[0], &byte, 1);
      };
      ReplacingFile file(target);
      step();
      for (int i = 0; i < kChunks; ++i) {
        file.stream() << chunk;
        step();
      }
      file.commit();
      step();
      ::_exit(0);
    }
    ::close(told[1]);
    ::close(go[0]);
    char byte = 0;
    for (int i = 0; i <= killAfter; ++i) {
      ASSERT_EQ(::read(told[0], &byte, 1), 1);
      if (i < killAfter) {
        ASSERT_EQ(::write(go[1], "g", 1), 1);
      }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(told[0]);
    ::close(go[1]);
    const std::string now = TempDir::read(target);
    EXPECT_EQ(now, killAfter == kChunks + 1 ? newBytes : oldBytes);
    WriteFileReplacing(dir.file("next.out"), "next");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"big.out", "next.out"}));
  }
}

}  // namespace
}  // namespace model
