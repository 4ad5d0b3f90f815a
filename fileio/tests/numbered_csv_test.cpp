#include "fileio/numbered_csv.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/tests/temp_dir.h"

namespace {

using model::testing::TempDir;

// An export takes the first free number and never replaces an older one; with all thirty
// taken, the message names the folder.
TEST(NumberedCsvTest, TakesTheFirstFreeNumberAndReplacesNone) {
  TempDir dir;
  dir.write("temp1.csv", "older export");
  const std::string path = fileio::writeNumberedCsv(dir.path().string(), "1,-0.5\r\n");
  EXPECT_EQ(path, dir.file("temp2.csv"));
  EXPECT_EQ(TempDir::read(dir.file("temp1.csv")), "older export");
  EXPECT_EQ(TempDir::read(path), "1,-0.5\r\n");
  for (int i = 3; i <= 30; ++i) dir.write("temp" + std::to_string(i) + ".csv", "");
  // All thirty taken, or a folder no name can be made in: the message names the folder and
  // the reason, and the second stops at the first name rather than trying them all.
  const struct {
    const char* label;
    std::string folder;
    const char* reason;
  } cases[] = {{"every name taken", dir.path().string(), "File exists"},
               {"a folder that is not there", dir.file("absent"), "No such file or directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)fileio::writeNumberedCsv(c.folder, "x");
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.folder + ": no free output name"), std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
