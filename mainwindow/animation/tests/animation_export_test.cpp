/*
 * Checks the helpers that write an animation out: playback and GIF timing, CSV text, the choice of
 * a temporary CSV name, and the naming and deletion of frame pictures. The timing and CSV tests
 * compare returned values, while the last two work on real files in a temporary folder. The
 * decimal separator is shared state, so the test that changes it has to put it back.
 */
#include "mainwindow/animation/animation_export.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engines/qm/mopac/mopac_scan.h"
#include "model/number_text.h"
#include "model/tests/temp_dir.h"

namespace animation {
namespace {

namespace fs = std::filesystem;

// std::getline yields no extra entry after a final newline, so the size equals the number of rows.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The wait is 1000 minus the position, and the GIF delay in hundredths is one more: 990 gives 10
// and 11. At 1000 the wait is 0 but the GIF delay is still 1.
TEST(AnimationExportTest, SliderSetsWaitAndGifDelay) {
  const struct {
    int position, waitMs, gifHundredths;
  } cases[] = {{990, 10, 11}, {1000, 0, 1}, {0, 1000, 1001}, {500, 500, 501}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(PlaybackWaitMs(c.position), c.waitMs);
    EXPECT_EQ(GifFrameDelayMs(c.position) / 10, c.gifHundredths);
  }
}

TEST(AnimationExportTest, GridCsvHasALinePerPointAndAMatrix) {
  qm::mopac::MopacGrid grid;
  grid.GridRows = 3;
  grid.GridCols = 4;
  // Axes and values count from 1. Each value encodes its place, so p = 3, q = 4 gives -30 - 4 =
  // -34 and swapped indices would show.
  for (int p = 1; p <= 3; ++p) grid.GridAxis1[static_cast<std::size_t>(p)] = 1.0 + 0.1 * p;
  for (int q = 1; q <= 4; ++q) grid.GridAxis2[static_cast<std::size_t>(q)] = 100.0 + q;
  for (int p = 1; p <= 3; ++p)
    for (int q = 1; q <= 4; ++q)
      grid.GridValue[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] = -p * 10.0 - q;
  const std::vector<std::string> points = lines(CsvOfGrid("w.out", grid, ","));
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(points[0], "w.out,1,1,1.1,101,-11");
  EXPECT_EQ(points[11], "w.out,3,4,1.3,104,-34");
  const std::vector<std::string> matrix = lines(CsvOfGridMatrix(grid, ","));
  ASSERT_EQ(matrix.size(), 4u);
  EXPECT_EQ(matrix[0], ",101,102,103,104");
  EXPECT_EQ(matrix[3], "1.3,-31,-32,-33,-34");
}

TEST(AnimationExportTest, LabelCsvFollowsTheLocale) {
  const std::vector<std::string> labels = {"1 -74.5 0.01", "2 -74.6 0.002"};
  EXPECT_EQ(CsvOfLabels("a.log", labels, ","), "a.log,1,1,-74.5,0.01\na.log,2,2,-74.6,0.002\n");
  // With a decimal comma the separator has to change, otherwise -74,5 would split into two cells.
  model::setUserDecimalSeparator(',');
  EXPECT_EQ(CsvSeparator(), ";");
  EXPECT_EQ(lines(CsvOfLabels("a.log", labels, CsvSeparator()))[0], "a.log;1;1;-74,5;0,01");
  model::setUserDecimalSeparator('.');
  EXPECT_EQ(CsvSeparator(), ",");
}

TEST(AnimationExportTest, TempCsvTakesAFreeNameThenTheOldest) {
  model::testing::TempDir dir;
  const std::string folder = dir.path().string();
  EXPECT_EQ(fs::path(ChooseTempCsv(folder)).filename(), "temp1.csv");
  (void)dir.write("temp1.csv", "mine");
  (void)dir.write("temp2.csv", "mine");
  EXPECT_EQ(fs::path(ChooseTempCsv(folder)).filename(), "temp3.csv");
  for (int n = 3; n <= 30; ++n) (void)dir.write("temp" + std::to_string(n) + ".csv", "x");
  const auto now = fs::file_time_type::clock::now();
  // With all 30 names taken the oldest file is reused. Number 17 is four hours older than the
  // rest, so picking the first or last name fails.
  for (int n = 1; n <= 30; ++n)
    fs::last_write_time(dir.path() / ("temp" + std::to_string(n) + ".csv"),
                        now - std::chrono::hours(n == 17 ? 5 : 1));
  EXPECT_EQ(fs::path(ChooseTempCsv(folder)).filename(), "temp17.csv");
}

TEST(AnimationExportTest, FramePicturesDeleteOnlyTheirOwnNames) {
  const struct {
    const char* stem;
    bool safe;
  } stems[] = {{"temp", true},  {"run-1.a", true}, {"", false},     {"../x", false}, {"a/b", false},
               {"a\\b", false}, {"*", false},      {"te?p", false}, {"[ab]", false}, {"..", false}};
  for (const auto& c : stems) {
    SCOPED_TRACE(c.stem);
    EXPECT_EQ(IsSafeImageStem(c.stem), c.safe);
  }
  model::testing::TempDir dir;
  for (const char* name : {"temp_1.jpg", "temp_12.jpg", "temp_x.jpg", "temp_1.jpeg", "temp_.jpg",
                           "temp_2_old.jpg", "other_1.jpg"})
    (void)dir.write(name, "x");
  EXPECT_EQ(FrameImageName("temp", 0), "temp_1.jpg");
  // Only temp_1.jpg and temp_12.jpg have nothing but digits between "temp_" and ".jpg".
  EXPECT_EQ(DeleteFrameImages(dir.path().string(), "temp"), 2);
  EXPECT_FALSE(fs::exists(dir.path() / "temp_12.jpg"));
  for (const char* kept :
       {"temp_x.jpg", "temp_1.jpeg", "temp_.jpg", "temp_2_old.jpg", "other_1.jpg"})
    EXPECT_TRUE(fs::exists(dir.path() / kept)) << kept;
  // A rejected stem deletes nothing, so "*" does not act as a wildcard.
  EXPECT_EQ(DeleteFrameImages(dir.path().string(), "*"), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "other_1.jpg"));
}

}  // namespace
}  // namespace animation
