/*
 * Checks that pictures survive saving and loading, that file errors name the path and leave other
 * files alone, and that RGB conversion, drawing and resizing put each pixel where it belongs. The
 * file tests work in a directory made before each test and removed after it. A small sample
 * picture serves as the reference, and results are compared with it or with values worked out by
 * hand.
 */
#include "ui/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class BitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this class running at the same time in
    // separate processes do not delete each other's files.
    dir = fs::temp_directory_path() /
          ("qv_ui_bitmap_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A picture with distinct colours in each corner and an odd width (BMP rows get padding).
  static ui::Bitmap sample() {
    ui::Bitmap b(7, 5, ui::clWhite);
    b.setPixel(0, 0, ui::RGB(255, 0, 0));
    b.setPixel(6, 0, ui::RGB(0, 255, 0));
    b.setPixel(0, 4, ui::RGB(0, 0, 255));
    // Three different channel values, so exchanging any two of them would show.
    b.setPixel(6, 4, ui::RGB(10, 20, 30));
    return b;
  }
  fs::path dir;
};

TEST_F(BitmapTest, BmpAndPngKeepEveryPixel) {
  const ui::Bitmap b = sample();
  // The upper-case extension checks that the format is chosen without regard to case.
  for (const char* name : {"view.bmp", "view.PNG"}) {
    SCOPED_TRACE(name);
    b.SaveToFile(dir / name);
    EXPECT_EQ(ui::Bitmap::LoadFromFile(dir / name), b);
  }
  std::ifstream in(dir / "view.bmp", std::ios::binary);
  std::string header(2, '\0');
  in.read(header.data(), 2);
  EXPECT_EQ(header, "BM");
  // 54 bytes are the two BMP headers (14 + 40). With five rows of 24 bytes the file has 174.
  EXPECT_EQ(fs::file_size(dir / "view.bmp"), 54u + 5u * 24u);  // 7 × 3 bytes padded to 24
}

TEST_F(BitmapTest, JpegIsCloseToTheOriginal) {
  ui::Bitmap b(32, 32, ui::clSkyBlue);
  b.SaveToJpeg(dir / "view.jpg", 95);
  const ui::Bitmap back = ui::Bitmap::LoadFromJpeg(dir / "view.jpg");
  // The size is asserted first because the pixel read below needs a picture larger than 16 in both
  // directions.
  ASSERT_EQ(back.Width(), 32);
  ASSERT_EQ(back.Height(), 32);
  const ui::TColor c = back.pixel(16, 16);
  // JPEG is lossy, so each channel may be off by up to 4: red may lie from 162 to 170.
  EXPECT_NEAR(ui::GetRValue(c), 166, 4);
  EXPECT_NEAR(ui::GetGValue(c), 202, 4);
  EXPECT_NEAR(ui::GetBValue(c), 240, 4);
}

TEST_F(BitmapTest, FailuresNameThePathAndKeepTheOldFile) {
  const ui::Bitmap b = sample();
  // A bystander file: its size is compared again after all the failures below.
  b.SaveToPng(dir / "keep.png");
  const auto before = fs::file_size(dir / "keep.png");
  try {
    b.SaveToBmp(dir / "missing" / "x.bmp");
    // FAIL records the failure and returns from the test without throwing, so the catch below does
    // not swallow it.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("x.bmp"), std::string::npos);
  }
  EXPECT_THROW(b.SaveToFile(dir / "view.gif"), std::runtime_error);
  {
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the files are loaded.
    std::ofstream(dir / "bad.png") << "not a picture";
    std::ofstream(dir / "bad.jpg") << "not a picture";
    // Starts with the right signature, so the loader has to notice that the rest is too short.
    std::ofstream(dir / "bad.bmp") << "BM truncated";
  }
  for (const char* name : {"bad.png", "bad.jpg", "bad.bmp", "absent.png"}) {
    SCOPED_TRACE(name);
    try {
      ui::Bitmap::LoadFromFile(dir / name);
      FAIL() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(fs::file_size(dir / "keep.png"), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  // The four are keep.png and the three bad files. The failed saves of x.bmp and view.gif must add
  // nothing.
  EXPECT_EQ(entries, 4);  // no temporary file left behind
}

TEST_F(BitmapTest, RgbRowsConvertBothWays) {
  const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const ui::Bitmap top = ui::Bitmap::fromRgb(2, 2, rgb);
  EXPECT_EQ(top.pixel(1, 0), ui::RGB(4, 5, 6));
  // With the last argument true the first row given is the bottom one, so the top left pixel comes
  // from the second row: 7, 8, 9.
  const ui::Bitmap bottom = ui::Bitmap::fromRgb(2, 2, rgb, true);
  EXPECT_EQ(bottom.pixel(0, 0), ui::RGB(7, 8, 9));
  EXPECT_EQ(top.toRgb(), std::vector<std::uint8_t>(std::begin(rgb), std::end(rgb)));
  ui::Bitmap grown = top;
  // Going from 2 × 2 to 3 × 1 drops the second row and adds a white column on the right.
  grown.SetSize(3, 1);
  EXPECT_EQ(grown.pixel(1, 0), ui::RGB(4, 5, 6));
  EXPECT_EQ(grown.pixel(2, 0), ui::clWhite);
}

// Drawing and resizing copy whole rows; each case is checked pixel by pixel against what
// the picture must show: the source where it lands inside, the old pixels elsewhere.
TEST_F(BitmapTest, DrawingAndResizingClipAtEveryEdge) {
  const ui::Bitmap source = sample();
  const ui::TColor ground = ui::RGB(1, 2, 3);
  // A 7 × 5 picture goes onto a 9 × 6 target. At (-3, -2) the target's corner shows source pixel
  // (3, 2); at (6, 4) just 3 columns and 2 rows fit. The last three offsets miss the target by
  // exactly one edge or corner and must change nothing.
  const struct {
    int x, y;
  } offsets[] = {{0, 0}, {2, 1}, {-3, -2}, {6, 4}, {-6, 3}, {9, 0}, {0, -5}, {-7, -5}};
  for (const auto& at : offsets) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    ui::Bitmap target(9, 6, ground);
    target.draw(at.x, at.y, source);
    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width(); ++x) {
        const bool covered = source.inside(x - at.x, y - at.y);
        ASSERT_EQ(target.pixel(x, y), covered ? source.pixel(x - at.x, y - at.y) : ground)
            << x << "," << y;
      }
  }
  // A system colour's top byte is no part of a drawn pixel.
  ui::Bitmap tagged(2, 1, 0xff000000u | ui::RGB(9, 8, 7));
  ui::Bitmap copy(2, 1, ui::clBlack);
  copy.draw(0, 0, tagged);
  EXPECT_EQ(copy.pixel(1, 0), ui::RGB(9, 8, 7));
  // Covers the same size, growing, shrinking, one side growing while the other shrinks, and a
  // width of zero, which keeps its height of 4 but holds no pixels.
  const struct { int width, height; } sizes[] = {{7, 5}, {10, 8}, {3, 2}, {10, 2}, {3, 9}, {0, 4}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    // Each size starts from a fresh copy, so no case builds on the one before.
    ui::Bitmap resized = source;
    resized.SetSize(size.width, size.height);
    ASSERT_EQ(resized.Width(), size.width);
    ASSERT_EQ(resized.Height(), size.height);
    ASSERT_EQ(resized.pixels().size(), static_cast<std::size_t>(size.width * size.height));
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        ASSERT_EQ(resized.pixel(x, y), source.inside(x, y) ? source.pixel(x, y) : ui::clWhite)
            << x << "," << y;
  }
}

}  // namespace
