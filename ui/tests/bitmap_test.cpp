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
    b.setPixel(6, 4, ui::RGB(10, 20, 30));
    return b;
  }
  fs::path dir;
};

TEST_F(BitmapTest, BmpAndPngKeepEveryPixel) {
  const ui::Bitmap b = sample();
  for (const char* name : {"view.bmp", "view.PNG"}) {
    SCOPED_TRACE(name);
    b.SaveToFile(dir / name);
    EXPECT_EQ(ui::Bitmap::LoadFromFile(dir / name), b);
  }
  std::ifstream in(dir / "view.bmp", std::ios::binary);
  std::string header(2, '\0');
  in.read(header.data(), 2);
  EXPECT_EQ(header, "BM");
  EXPECT_EQ(fs::file_size(dir / "view.bmp"), 54u + 5u * 24u);  // 7 × 3 bytes padded to 24
}

TEST_F(BitmapTest, JpegIsCloseToTheOriginal) {
  ui::Bitmap b(32, 32, ui::clSkyBlue);
  b.SaveToJpeg(dir / "view.jpg", 95);
  const ui::Bitmap back = ui::Bitmap::LoadFromJpeg(dir / "view.jpg");
  ASSERT_EQ(back.Width(), 32);
  ASSERT_EQ(back.Height(), 32);
  const ui::TColor c = back.pixel(16, 16);
  EXPECT_NEAR(ui::GetRValue(c), 166, 4);
  EXPECT_NEAR(ui::GetGValue(c), 202, 4);
  EXPECT_NEAR(ui::GetBValue(c), 240, 4);
}

TEST_F(BitmapTest, FailuresNameThePathAndKeepTheOldFile) {
  const ui::Bitmap b = sample();
  b.SaveToPng(dir / "keep.png");
  const auto before = fs::file_size(dir / "keep.png");
  try {
    b.SaveToBmp(dir / "missing" / "x.bmp");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("x.bmp"), std::string::npos);
  }
  EXPECT_THROW(b.SaveToFile(dir / "view.gif"), std::runtime_error);
  {
    std::ofstream(dir / "bad.png") << "not a picture";
    std::ofstream(dir / "bad.jpg") << "not a picture";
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
  EXPECT_EQ(entries, 4);  // no temporary file left behind
}

TEST_F(BitmapTest, RgbRowsConvertBothWays) {
  const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const ui::Bitmap top = ui::Bitmap::fromRgb(2, 2, rgb);
  EXPECT_EQ(top.pixel(1, 0), ui::RGB(4, 5, 6));
  const ui::Bitmap bottom = ui::Bitmap::fromRgb(2, 2, rgb, true);
  EXPECT_EQ(bottom.pixel(0, 0), ui::RGB(7, 8, 9));
  EXPECT_EQ(top.toRgb(), std::vector<std::uint8_t>(std::begin(rgb), std::end(rgb)));
  ui::Bitmap grown = top;
  grown.SetSize(3, 1);
  EXPECT_EQ(grown.pixel(1, 0), ui::RGB(4, 5, 6));
  EXPECT_EQ(grown.pixel(2, 0), ui::clWhite);
}

}  // namespace
