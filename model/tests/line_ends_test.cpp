/*
 * Checks the conversions between CR LF, LF and CR, the cutting of text into line views, and saves
 * that replace a file by way of a temporary one. The tests work on real files in a TempDir of
 * their own and compare more than bytes: a replaced file must keep its rights, a link must stay a
 * link, and no temporary file may remain. The last test covers the clean-up after a save that was
 * cut short.
 */
#include "model/line_ends.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "model/file_error.h"
#include "model/messages.h"
#include "temp_dir.h"

namespace model {
namespace {

using testing::TempDir;

// The source holds all three ends and a last line without one. The first two copies treat each as
// a line end and also end the last line. The other two work on single bytes and add nothing at the
// end: one leaves the lone CR as it is, the other drops it, so c and d join to "cd".
TEST(LineEndsTest, CopiesRewriteEveryLineEnd) {
  TempDir dir;
  const std::string src = dir.write("in.txt", "a\r\nb\nc\rd");
  const struct {
    const char* label;
    void (*copy)(const std::string&, const std::string&);
    const char* want;
  } cases[] = {
      {"CR LF", CopyFileCrlf, "a\r\nb\r\nc\r\nd\r\n"},
      {"LF", CopyFileLf, "a\nb\nc\nd\n"},
      {"add CR before lone LF", CopyFileAddCR, "a\r\nb\r\nc\rd"},
      {"drop CR", CopyFileDropCR, "a\nb\ncd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = dir.file("out.txt");
    c.copy(src, out);
    EXPECT_EQ(TempDir::read(out), c.want);
  }
  EXPECT_THROW(CopyFileCrlf(dir.file("missing"), dir.file("o")), FileError);
  EXPECT_THROW(CopyFileLf(src, dir.file("no/such/dir/o")), FileError);
}

TEST(LineEndsTest, KindAndInPlaceConversions) {
  TempDir dir;
  const struct {
    const char* bytes;
    // 13 for CR, 10 for LF and 1310 for CR LF. The first end in the file decides, and a file
    // without any counts as LF.
    int kind;
  } kinds[] = {{"a\r\nb\n", 1310}, {"a\rb\r\n", 13}, {"a\nb\r\n", 10},
               {"abc", 10},        {"", 10},         {"a\r", 13}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.bytes);
    EXPECT_EQ(GetLineEndKind(dir.write("k.txt", k.bytes)), k.kind);
  }
  EXPECT_THROW(GetLineEndKind(dir.file("missing")), FileError);

  const std::string f = dir.write("f.sh", "x\r\ny\r\n");
  ConvertFileToLf(f);
  EXPECT_EQ(TempDir::read(f), "x\ny\n");
  dir.write("f.sh", "x\ny\r\n");  // first end is LF: left alone
  ConvertFileToLf(f);
  EXPECT_EQ(TempDir::read(f), "x\ny\r\n");
  // The file still holds an LF and then a CR LF. Its first end is LF, so it is converted, and the
  // CR LF already there must not gain a second CR.
  ConvertFileToCrlf(f);
  EXPECT_EQ(TempDir::read(f), "x\r\ny\r\n");
  dir.write("f.sh", "x\r\ny\n");  // first end is CR LF: left alone
  ConvertFileToCrlf(f);
  EXPECT_EQ(TempDir::read(f), "x\r\ny\n");
  EXPECT_FALSE(std::filesystem::exists(f + ".tmp~"));
}

TEST(LineEndsTest, WriteStringListLf) {
  TempDir dir;
  const std::string f = dir.write("run.sh", "old");
  // The text goes through this side file first, so an old one in the way must be overwritten and
  // be gone afterwards.
  dir.write("run.sh.dos", "leftover");
  WriteStringListLf({"#!/bin/bash", "echo hi"}, f);
  EXPECT_EQ(TempDir::read(f), "#!/bin/bash\necho hi\n");
  EXPECT_FALSE(std::filesystem::exists(f + ".dos"));

  // A step that fails throws the one text its box shows, and shows none itself.
  std::vector<std::string> shown;
  // Listens for message boxes during the failing call. The handler refers to the local list, so it
  // must be removed before the test ends; that is why the missing throw is reported with
  // ADD_FAILURE, which does not return as FAIL would.
  const int id = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  const std::string bad = dir.file("no/such/run.sh");
  try {
    WriteStringListLf({"x"}, bad);
    ADD_FAILURE() << "no failure thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), ("ERROR: failed to save " + bad + ".dos").c_str());
  }
  messageHandlers().remove(id);
  EXPECT_TRUE(shown.empty());
}

// A save through a symbolic link replaces the file the link names, beside it, and the link
// stays, as an editor's save leaves a dotfile link; a link that names nothing is refused by
// its own name, and nothing is made where it points.
TEST(LineEndsTest, ASaveThroughALinkWritesTheFileItNames) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directories(dir.file("store"));
  const struct {
    const char* label;
    std::string link;  // made in the link folder, pointing here
  } cases[] = {
      {"absolute link", dir.file("store/settings.xjx")},
      {"relative link", "../store/settings.xjx"},
      {"link to a link", "../store/alias.xjx"},
  };
  // A relative link is resolved from the folder it lies in, so this one names the settings.xjx
  // beside it in the store.
  fs::create_symlink("settings.xjx", dir.file("store/alias.xjx"));
  fs::create_directories(dir.file("links"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dir.write("store/settings.xjx", "old\n");
    const std::string link = dir.file("links/settings.xjx");
    // Removes the link of the round before, not the file it names; create_symlink fails on a name
    // that exists.
    fs::remove(link);
    fs::create_symlink(c.link, link);
    WriteFileReplacing(link, "new\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempDir::read(dir.file("store/settings.xjx")), "new\n");
    // No temporary file stays in either folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("links")), fs::directory_iterator()),
              1);
    // The two entries are settings.xjx and alias.xjx.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("store")), fs::directory_iterator()),
              2);
  }
  const std::string dangling = dir.file("links/gone.xjx");
  fs::create_symlink("../nowhere/gone.xjx", dangling);
  try {
    WriteFileReplacing(dangling, "new\n");
    ADD_FAILURE() << "a dangling link was written through";
  } catch (const FileError& e) {
    // rfind with position 0 tests whether the message starts with this text, and so with the
    // link's own name, not its target's.
    EXPECT_EQ(std::string(e.what()).rfind(dangling + ": cannot save through the link", 0), 0u)
        << e.what();
  }
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_FALSE(fs::exists(dir.file("nowhere")));
}

// Replacing a file puts a new one in its place, so the old rights must be carried over or a run
// script would lose its execute bit and a private file could become readable to others.
TEST(LineEndsTest, ReplacedFilesKeepTheirRights) {
  namespace fs = std::filesystem;
  TempDir dir;
  const struct {
    const char* label;
    fs::perms before;
    const char* bytes;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*rewrite)(const std::string& path);
  } cases[] = {
      {"run script to LF", fs::perms(0755), "#!/bin/sh\r\ntrue\r\n",
       [](const std::string& p) { ConvertFileToLf(p); }},
      {"run script to CR LF", fs::perms(0750), "#!/bin/sh\ntrue\n",
       [](const std::string& p) { ConvertFileToCrlf(p); }},
      {"private file rewritten", fs::perms(0600), "old\n",
       [](const std::string& p) { WriteFileReplacing(p, "new\n"); }},
      {"script saved through .dos", fs::perms(0755), "old\n",
       [](const std::string& p) {
         WriteStringListLf({"#!/bin/sh", "true"}, p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string f = dir.write("run.sh", c.bytes);
    fs::permissions(f, c.before);
    c.rewrite(f);
    EXPECT_EQ(fs::status(f).permissions(), c.before);
    // Lets the next case start from a new file, and leaves the folder empty for the count at the
    // end.
    fs::remove(f);
  }
  // A new file gets the rights of an ordinary one.
  const std::string fresh = dir.file("fresh.txt");
  WriteFileReplacing(fresh, "x");
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The same rules as the file reader's: an end at the close of the text adds no empty line, and LF
// CR is two ends. The views point into the text given, which must outlive them.
TEST(LineEndsTest, SplitLineViewsTakesEveryLineEnd) {
  const struct {
    const char* label;
    std::string_view text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF with an empty line", "a\n\nb", {"a", "", "b"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(SplitLineViews(c.text), c.lines);
  }
}

// A save killed before its rename leaves its temporary file; the next start removes those of
// this naming that no running save holds, and nothing else.
TEST(LineEndsTest, StaleTemporaryFilesOfASaveAreRemoved) {
  TempDir dir;
  const std::string target = dir.write("mol.sdf", "saved");
  const std::string stale = dir.write("mol.sdf.tmpAb3dE9", "half");
  const std::string held = dir.write("mol.sdf.tmpHe1dXx", "being written");
  // A flock lock belongs to the opened file, not to the process, so the clean-up meets this one as
  // held even though it runs in the same process. Closing the descriptor below releases it.
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // A temporary name is the target's name, ".tmp" and six letters or digits. "Short" has five
  // characters, "12345!" has a sign in it, and the third belongs to another target.
  const std::string keep[] = {
      dir.write("mol.sdf.tmpShort", "not of our naming"),
      dir.write("other.sdf.tmpAb3dE9", "beside another file"),
      dir.write("mol.sdf.tmp12345!", "not letters and digits"),
  };
  // "Folder" and "Linked" fit the naming with six letters each, so only their kind, a directory
  // and a symbolic link, keeps them from being removed.
  std::filesystem::create_directory(dir.file("mol.sdf.tmpFolder"));
  const std::string outside = dir.write("outside.txt", "linked");
  std::filesystem::create_symlink(outside, dir.file("mol.sdf.tmpLinked"));
  // The result is the number of files removed: the stale one alone, as the other regular file that
  // fits the naming is locked.
  EXPECT_EQ(RemoveStaleTemporaryFiles(target), 1);
  ::close(fd);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(held));
  for (const std::string& path : keep) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("mol.sdf.tmpFolder")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("mol.sdf.tmpLinked")));
  EXPECT_EQ(TempDir::read(outside), "linked");
  EXPECT_EQ(TempDir::read(target), "saved");
  // Once its save has ended the held one goes too; a missing folder is no error.
  EXPECT_EQ(RemoveStaleTemporaryFiles(target), 1);
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.file("gone/mol.sdf")), 0);
}

}  // namespace
}  // namespace model
