#include "analysis/orbitals/punch_cubes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/tests/temp_dir.h"

namespace orbitals {
namespace {

using model::testing::TempDir;

TEST(PunchCubesTest, SplitsCubeAndScubeBlocks) {
  TempDir dir;
  // A stand-in scubecon below a GAMESS folder: it marks what it converted.
  const std::filesystem::path tool = dir.path() / "gamess" / "Utilities" / "fmo" / "fmocube";
  std::filesystem::create_directories(tool);
  dir.write("gamess/Utilities/fmo/fmocube/scubecon", "#!/bin/sh\necho converted\ncat\n");
  std::filesystem::permissions(tool / "scubecon", std::filesystem::perms::owner_all);
  dir.write("x.pun",
            " $DATA\nwater\n $END\n $CUBE\ncube one\n 1 2 3\n $END\n"
            "junk\n $SCUBE\nscube two\n $END\n $CUBE\nthree\n");
  const auto cubes = pun2cube(dir.file("x.pun"), dir.file("x.cube"), dir.path(),
                              (dir.path() / "gamess" / "gamess.exe").string());
  EXPECT_EQ(cubes, (std::vector<std::string>{"x.cube", "x_2.cube", "x_3.cube"}));
  EXPECT_EQ(TempDir::read(dir.file("x.cube")), "cube one\r\n 1 2 3\r\n");
  EXPECT_EQ(TempDir::read(dir.file("x_2.scube")), "scube two\r\n");
  EXPECT_EQ(TempDir::read(dir.file("x_2.cube")), "converted\nscube two\r\n");
  // After a $SCUBE block every block is converted; the last runs to the end of the file.
  EXPECT_EQ(TempDir::read(dir.file("x_3.scube")), "three\r\n");
  EXPECT_EQ(TempDir::read(dir.file("x_3.cube")), "converted\nthree\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("quorva_temp.bat")));
}

TEST(PunchCubesTest, RefusesNamesThatWouldChangeTheBatchLine) {
  TempDir dir;
  dir.write("a.pun", " $SCUBE\nx\n $END\n");
  EXPECT_ANY_THROW(
      pun2cube(dir.file("a.pun"), dir.file("a&b.cube"), dir.path(), dir.file("gamess")));
  EXPECT_ANY_THROW(pun2cube(dir.file("missing.pun"), dir.file("a.cube"), dir.path(), ""));
}

// A cube name or a GAMESS folder holding a backslash would be read as a separator in
// scubecon's line: refused with the name before any cube is written. The folder the line runs
// in may hold one: the line names it only relatively.
TEST(PunchCubesTest, RefusesABackslashBeforeWritingACube) {
  TempDir dir;
  dir.write("a.pun", " $CUBE\nx\n $END\n");
  std::filesystem::create_directories(dir.path() / "my\\cubes");
  const struct {
    std::string cube, gamess;
  } refused[] = {{dir.file("a\\b.cube"), dir.file("gamess/gamess")},
                 {dir.file("a.cube"), dir.file("my\\gamess/gamess")}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.cube + " " + c.gamess);
    try {
      (void)pun2cube(dir.file("a.pun"), c.cube, dir.path(), c.gamess);
      ADD_FAILURE() << "passed";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("\\"), std::string::npos) << e.what();
    }
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.pun", "my\\cubes"}));
  const auto cubes = pun2cube(dir.file("a.pun"), dir.file("my\\cubes/a.cube"),
                              dir.path() / "my\\cubes", dir.file("gamess/gamess"));
  EXPECT_EQ(cubes, std::vector<std::string>{"a.cube"});
  EXPECT_EQ(TempDir::read(dir.file("my\\cubes/a.cube")), "x\r\n");
}

}  // namespace
}  // namespace orbitals
