/*
 * Writes a two-frame animation with GifAnimation into a temporary folder, has a Python script open
 * it with Pillow, and compares what the script prints. The folder is made before the test and
 * removed after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/run_captured.h"
#include "ui/gif_writer.h"

namespace ui {
namespace {

// Decodes our files with Pillow: frames, delays, looping and colours must come back.
class GifPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() / "qv_gif_peer_test";
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::filesystem::path m_dir;
};

TEST_F(GifPeerTest, PillowReadsOurAnimation) {
  GifAnimation gif;
  gif.start();
  // A fixed seed gives the same noise, and so the same file, on each run.
  std::mt19937 random(7);
  const int w = 97, h = 61;
  std::vector<std::uint8_t> noise(std::size_t(w * h * 3));
  for (auto& v : noise) v = std::uint8_t(random() % 256);  // many LZW codes and table resets
  gif.addFrame(w, h, noise, 100);
  gif.addFrame(w, h, std::vector<std::uint8_t>(std::size_t(w * h * 3), 0), 250);
  const auto path = m_dir / "anim.gif";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Python opens it.
  std::ofstream(path, std::ios::binary) << gif.end();
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "print(im.n_frames, im.info.get('loop'), im.size[0], im.size[1])\n"
      "im.seek(1)\n"
      "print(im.info.get('duration'), im.convert('RGB').getpixel((5, 5)))\n";
  const auto run = platform::runCaptured("/usr/bin/python3", {"-c", script, path.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Two frames, loop 0 (repeat forever) and the size; then the second frame's 250 ms and its black
  // pixel.
  EXPECT_EQ(run.out, "2 0 97 61\n250 (0, 0, 0)\n");
}

}  // namespace
}  // namespace ui
