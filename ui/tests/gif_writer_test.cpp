#include "ui/gif_writer.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

std::vector<std::uint8_t> filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Sized first and filled by index: GCC 12 at -O3 misreads a growing insert of three bytes
  // as a write past the end (-Wstringop-overflow, -Warray-bounds).
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  }
  return rgb;
}

TEST(GifWriterTest, PaletteColoursSurviveDitheringExactly) {
  ASSERT_EQ(gifPalette().size(), 256u * 3);
  const auto red = ditherToPalette(4, 4, filled(4, 4, 255, 0, 0));
  for (auto i : red) EXPECT_EQ(i, 5 * 36);
  const auto white = ditherToPalette(3, 3, filled(3, 3, 255, 255, 255));
  for (auto i : white) EXPECT_EQ(i, 215);
}

TEST(GifWriterTest, WritesTheFramesAndLoopExtension) {
  GifAnimation gif;
  gif.start();
  gif.addFrame(2, 2, filled(2, 2, 0, 0, 255), 120);
  gif.addFrame(2, 2, filled(2, 2, 255, 0, 0), 40);
  EXPECT_EQ(gif.frameCount(), 2);
  const std::string file = gif.end();
  EXPECT_FALSE(gif.active());
  EXPECT_EQ(file.substr(0, 6), "GIF89a");
  EXPECT_NE(file.find("NETSCAPE2.0"), std::string::npos);
  EXPECT_EQ(file.back(), '\x3b');
  // The first graphic-control block carries 12 hundredths.
  const auto gce = file.find("\x21\xf9\x04");
  ASSERT_NE(gce, std::string::npos);
  EXPECT_EQ(file[gce + 4], 12);
}

}  // namespace
}  // namespace ui
