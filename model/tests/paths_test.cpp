#include "model/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/messages.h"
#include "temp_dir.h"

namespace model {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(PathsTest, SplittingNames) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    const char* base;
    const char* ext;
  } cases[] = {
      {"/home/u/benzene.gjf", "/home/u", "benzene.gjf", "benzene", "gjf"},
      {"C:\\work\\mol.out.log", "C:\\work", "mol.out.log", "mol.out", "log"},
      {"noFolder.xyz", "", "noFolder.xyz", "noFolder", "xyz"},
      {"/dir.d/noext", "/dir.d", "noext", "noext", ""},
      {"/trailing/", "/trailing", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string folder = "x", name = "x", base = "x", ext = "x";
    SplitDirName(c.path, folder, name);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(name, c.name);
    SplitBaseExt(name, base, ext);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(ext, c.ext);
    EXPECT_EQ(GetBaseName(c.path), c.base);
    EXPECT_EQ(GetExtension(c.path), c.ext);
  }
  EXPECT_EQ(ExtractFilePath("/a/b.c"), "/a/");
  EXPECT_EQ(ExtractFileExt("/a.b/c.tar.gz"), ".gz");
  EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
  EXPECT_EQ(ChangeFileExt("/a/b.gjf", ".log"), "/a/b.log");
  EXPECT_EQ(ChangeFileExt("/a.d/b", ".log"), "/a.d/b.log");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(PathsTest, Masks) {
  const struct {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"a.log", "*.log", true},      {"A.LOG", "*.log", true},
      {"a.log.bak", "*.log", false}, {"noext", "*.*", true},
      {"abc", "a?c", true},          {"ac", "a?c", false},
      {"x_temp", "*_temp", true},    {"x_temp2", "*_temp", false},
      {"aaab", "*a*b", true},        {"", "*", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match);
  }
}

TEST(PathsTest, FilesAndFolders) {
  TempDir dir;
  dir.write("a.log", "12345");
  dir.write("b.LOG", "");
  dir.write("c.txt", "x");
  fs::create_directory(dir.path() / "d.log");
  EXPECT_EQ(GetFileSizeByName(dir.file("a.log")), 5);
  EXPECT_EQ(GetFileSizeByName(dir.file("missing")), -1);

  std::vector<std::string> list{"kept"};
  EXPECT_EQ(ListFiles(list, dir.file("*.log")), 2);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "a.log", "b.LOG"}));

  const std::string paths = "/nonexistent;" + dir.path().string() + ":/also/not";
  EXPECT_EQ(FindFileInPathList(paths, "c.txt"), dir.file("c.txt"));
  EXPECT_EQ(FindFileInPathList(paths, "none.txt"), "");

  EXPECT_EQ(DeleteFiles(dir.file("*.log")), 2);
  EXPECT_FALSE(FileExists(dir.file("a.log")));
  EXPECT_TRUE(DirectoryExists(dir.file("d.log")));
  EXPECT_TRUE(FileExists(dir.file("c.txt")));
}

TEST(PathsTest, TempDirsCopyAndDeleteDirectory) {
  TempDir dir;
  fs::create_directories(dir.path() / "job.gjf_temp" / "deep");
  dir.write("job.gjf_temp/deep/f", "1");
  dir.write("x_temp", "file named like a work folder");
  dir.write("keep.gjf", "k");
  DeleteTempDirs(dir.path().string());
  EXPECT_FALSE(fs::exists(dir.path() / "job.gjf_temp"));
  EXPECT_FALSE(fs::exists(dir.path() / "x_temp"));
  EXPECT_TRUE(fs::exists(dir.path() / "keep.gjf"));

  fs::create_directories(dir.path() / "src" / "sub" / "inner");
  dir.write("src/one", "1");
  dir.write("src/sub/two", "2");
  ASSERT_EQ(CopyDirectoryFailure(dir.file("src"), dir.file("dst")), std::nullopt);
  EXPECT_EQ(TempDir::read(dir.file("dst/one")), "1");
  EXPECT_TRUE(DirectoryExists(dir.file("dst/sub")));
  EXPECT_FALSE(fs::exists(dir.path() / "dst" / "sub" / "two"));  // one level only

  std::vector<std::string> shown;
  const int id = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  const auto failure = CopyDirectoryFailure(dir.file("nothing"), dir.file("dst2"));
  messageHandlers().remove(id);
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find("ERROR: failed to copy"), std::string::npos);
  EXPECT_TRUE(shown.empty());

  fs::create_directory(dir.path() / "outside");
  dir.write("outside/precious", "p");
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "src" / "link");
  EXPECT_TRUE(DeleteDirectory(dir.file("src")));
  EXPECT_FALSE(fs::exists(dir.path() / "src"));
  EXPECT_EQ(TempDir::read(dir.file("outside/precious")), "p");
}

TEST(PathsTest, DialogFilters) {
  const DialogFilter filters{{"Gaussian input", "gjf"}, {"XYZ", "xyz"}};
  EXPECT_EQ(MakeDialogFilter(filters), "Gaussian input|*.gjf|XYZ|*.xyz");
  EXPECT_EQ(MakeDialogFilter({}), "");
  EXPECT_EQ(AddFilterExtension(filters, 2, "mol"), "mol.xyz");
  EXPECT_EQ(AddFilterExtension(filters, 2, "mol.XYZ"), "mol.XYZ");
  EXPECT_EQ(AddFilterExtension(filters, 1, "mol.xyz"), "mol.xyz.gjf");
  EXPECT_EQ(AddFilterExtension(filters, 3, "mol"), "mol");
}

}  // namespace
}  // namespace model
