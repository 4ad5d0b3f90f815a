/*
 * Checks the file helpers: name masks in the DOS manner, listing and deleting by mask, lookup that
 * ignores case, and write times in calendar form. The masks are tried on bare strings, while the
 * other tests put real files in a TempFolder of their own and compare what the helpers return with
 * what lies there.
 */
#include "platform/file_masks.h"

#include <gtest/gtest.h>

#include "platform/file_times.h"
#include "platform/tests/temp_folder.h"

namespace {

TEST(FileMasksTest, MatchesAsWindowsDoes) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // A final ".*" may stand for nothing, so "*.*" takes "noext" and "name.*" takes "name"; "?"
  // needs a character of its own, so "a?.dat" takes "a1.dat" but not "a.dat".
  const Case cases[] = {
      {"water.log", "*.log", true},
      {"WATER.LOG", "*.log", true},
      {"water.log1", "*.log", false},
      {"water.log", "*", true},
      {"noext", "*.*", true},
      {"a.b.c", "*.c", true},
      {"dictnry01", "dictnry*", true},
      {"dictnry", "dictnry*", true},
      {"a1.dat", "a?.dat", true},
      {"a.dat", "a?.dat", false},
      {"ab12.dat", "a*2.dat", true},
      {"name", "name.*", true},
      {"name.out", "name.*", true},
      {"other", "name.*", false},
      {"", "*", true},
      {"x", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
    EXPECT_EQ(platform::matchesMask(c.name, c.mask), c.matches);
  }
}

TEST(FileMasksTest, ListsAndDeletesMatchingFilesOnly) {
  TempFolder dir;
  for (const char* name : {"b.log", "a.LOG", "c.out"}) dir.write(name, "x");
  // This folder's name fits the mask too, so the counts below tell files and folders apart: two
  // files, one folder.
  std::filesystem::create_directories(dir.path() / "d.log");
  const auto found = platform::listMatching(dir.path(), "*.log");
  ASSERT_EQ(found.size(), 2u);
  // The listing is expected in name order, although b.log was written first.
  EXPECT_EQ(found[0].filename(), "a.LOG");
  EXPECT_EQ(found[1].filename(), "b.log");
  EXPECT_EQ(platform::listMatching(dir.path(), "*.log", platform::EntryKind::Folders).size(), 1u);
  EXPECT_EQ(platform::deleteMatching(dir.path(), "*.log"), 2);
  EXPECT_TRUE(dir.exists("c.out"));
  EXPECT_TRUE(dir.exists("d.log"));
  EXPECT_TRUE(platform::listMatching(dir.path() / "missing", "*").empty());
}

TEST(FileMasksTest, FindsFilesWhoseCaseDiffers) {
  TempFolder dir;
  dir.write("Water.OUT", "x");
  EXPECT_EQ(platform::findNoCase(dir.path() / "water.out"), dir.path() / "Water.OUT");
  EXPECT_EQ(platform::findNoCase(dir.path() / "Water.OUT"), dir.path() / "Water.OUT");
  // With no match the path asked for comes back unchanged, not an empty one.
  EXPECT_EQ(platform::findNoCase(dir.path() / "none.out"), dir.path() / "none.out");
}

TEST(FileMasksTest, ReadsAndSetsWriteTimesInLocalCalendarForm) {
  TempFolder dir;
  dir.write("ddikick.exe", "x");
  const platform::LocalTime date{2004, 7, 7, 12, 30, 0};
  ASSERT_TRUE(
      platform::setFileWriteTime(dir.path() / "ddikick.exe", platform::fromLocalTime(date)));
  const auto time = platform::fileWriteTime(dir.path() / "ddikick.exe");
  ASSERT_TRUE(time);
  const auto local = platform::toLocalTime(*time);
  EXPECT_EQ(local.year, 2004);
  EXPECT_EQ(local.month, 7);
  EXPECT_EQ(local.day, 7);
  EXPECT_EQ(local.hour, 12);
  EXPECT_EQ(local.minute, 30);
  EXPECT_FALSE(platform::fileWriteTime(dir.path() / "missing"));
}

}  // namespace
