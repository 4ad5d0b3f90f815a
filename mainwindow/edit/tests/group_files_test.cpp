#include "mainwindow/edit/group_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/parts_files.h"
#include "model/process_globals.h"
#include "registry/registry.h"

namespace edit {
namespace {

namespace fs = std::filesystem;

TEST(GroupFilesTest, OnlyPartsFilesOfTheProgramFoldersGo) {
  registry::installRegistry();
  const fs::path root = fs::path(::testing::TempDir()) / "group_files_test";
  fs::remove_all(root);
  const fs::path program = root / "program", elsewhere = root / "elsewhere";
  fs::create_directories(program / "ferrunel" / "fragments");
  fs::create_directories(elsewhere);
  const std::string saved = model::AppPath;
  model::AppPath = program.string() + "/";
  for (const fs::path& file : {program / "mine.xjy", program / "UPPER.XJY",
                               program / "ferrunel" / "fragments" / "frag.xjy",
                               program / "atoms.xjx", elsewhere / "other.xjy"})
    std::ofstream(file) << "PARTS\n";
  fs::create_symlink(elsewhere / "other.xjy", program / "link.xjy");
  struct Case {
    fs::path file;
    bool deletable;
  };
  const Case cases[] = {
      {program / "mine.xjy", true},
      {program / "UPPER.XJY", true},
      {program / "ferrunel" / "fragments" / "frag.xjy", true},
      {program / "ferrunel" / "fragments" / ".." / ".." / "mine.xjy", true},
      {program / "atoms.xjx", false},
      {elsewhere / "other.xjy", false},
      {program / ".." / "elsewhere" / "other.xjy", false},
      {program / "link.xjy", false},
      {program / "missing.xjy", false},
      {program / "ferrunel", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    EXPECT_EQ(IsDeletableGroupFile(c.file.string()), c.deletable);
  }
  model::AppPath = saved;
  fs::remove_all(root);
}

}  // namespace
}  // namespace edit
