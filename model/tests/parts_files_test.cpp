#include "model/parts_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace model {
namespace {

TEST(PartsFilesTest, ListedUpperCased) {
  testing::TempDir dir;
  dir.write("-cyclohexyl(eq).xjy", "");
  dir.write("ph.xjy", "");
  dir.write("notes.txt", "");
  const std::string folder = dir.path().string() + "/";
  std::vector<std::string> list{"stale"};
  EXPECT_EQ(ListPartsFiles(list, folder), 2);
  EXPECT_EQ(list, (std::vector<std::string>{"-CYCLOHEXYL(EQ)", "PH"}));
  std::filesystem::create_directories(dir.path() / "ferrunel" / "fragments");
  EXPECT_EQ(fragmentFolder(folder), folder + "ferrunel/fragments");
  EXPECT_EQ(ListPartsFiles(list, folder), 3);
  EXPECT_EQ(list.front(), "_FERRUNEL");
  // The folder given is the one listed, whatever the process's program folder.
  EXPECT_EQ(ListPartsFiles(list, dir.path().string() + "/ferrunel/"), 0);
}

}  // namespace
}  // namespace model
