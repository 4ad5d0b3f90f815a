#include "model/parts_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/process_globals.h"
#include "temp_dir.h"

namespace model {
namespace {

TEST(PartsFilesTest, ListedUpperCased) {
  testing::TempDir dir;
  dir.write("-cyclohexyl(eq).xjy", "");
  dir.write("ph.xjy", "");
  dir.write("notes.txt", "");
  const std::string saved = AppPath;
  AppPath = dir.path().string() + "/";
  std::vector<std::string> list{"stale"};
  EXPECT_EQ(ListPartsFiles(list, AppPath + "*.xjy"), 2);
  EXPECT_EQ(list, (std::vector<std::string>{"-CYCLOHEXYL(EQ)", "PH"}));
  std::filesystem::create_directories(dir.path() / "ferrunel" / "fragments");
  EXPECT_EQ(ListPartsFiles(list, AppPath + "*.xjy"), 3);
  EXPECT_EQ(list.front(), "_FERRUNEL");
  AppPath = saved;
}

}  // namespace
}  // namespace model
