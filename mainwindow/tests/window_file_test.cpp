#include "mainwindow/window_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mainwindow/current_file.h"

namespace mainwindow {
namespace {

TEST(WindowFileTest, SettingTheCurrentFileSplitsItsParts) {
  const std::string here = std::filesystem::current_path().string() + "/";
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    const char* base;
    const char* ext;
    std::string dir;
  } cases[] = {
      {"/home/u/work/benzene.gjf", "/home/u/work", "benzene.gjf", "benzene", "gjf",
       "/home/u/work/"},
      // Only the last extension is the file's type.
      {"/home/u/work/run.tar.gz", "/home/u/work", "run.tar.gz", "run.tar", "gz", "/home/u/work/"},
      {"/home/u/work/README", "/home/u/work", "README", "README", "", "/home/u/work/"},
      // A bare name lies in the working folder.
      {"benzene.gjf", "", "benzene.gjf", "benzene", "gjf", here},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    setCurrentFile(c.path);
    EXPECT_EQ(currentFilePath(), c.path);
    EXPECT_EQ(model::CurrentFolder, c.folder);
    EXPECT_EQ(model::CurrentFileName, c.name);
    EXPECT_EQ(model::CurrentBaseName, c.base);
    EXPECT_EQ(model::CurrentExt, c.ext);
    EXPECT_EQ(model::CurrentDir, c.dir);
    EXPECT_EQ(model::SavedCurrentFile, c.path);
    EXPECT_EQ(currentFolder(), c.folder);
    EXPECT_EQ(currentFileName(), c.name);
  }
  // The folder and name follow the path even where only the path was assigned.
  model::CurrentFile = "/tmp/other/w.xyz";
  EXPECT_EQ(currentFolder(), "/tmp/other");
  EXPECT_EQ(currentFileName(), "w.xyz");
}

}  // namespace
}  // namespace mainwindow
