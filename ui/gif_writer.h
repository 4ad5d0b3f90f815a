// Animated GIF pictures: frames reduced to a fixed 256-colour palette with Floyd-Steinberg
// dithering, LZW-compressed, looping endlessly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

class GifAnimation {
 public:
  // Discards an unfinished animation and begins a new one.
  void start();
  bool active() const { return m_active; }
  // `rgb` holds width × height × 3 bytes, top row first. The first frame sets the picture's
  // size; a later frame of another size is cut or padded to it. The delay is written in
  // hundredths of a second (milliseconds / 10).
  void addFrame(int width, int height, const std::vector<std::uint8_t>& rgb, int delayMs);
  int frameCount() const { return m_frames; }
  // The finished file's bytes; the animation is released.
  std::string end();

 private:
  bool m_active = false;
  int m_width = 0;
  int m_height = 0;
  int m_frames = 0;
  std::string m_body;
};

// The palette every frame is reduced to: the 6 × 6 × 6 colour cube and 40 further greys.
const std::vector<std::uint8_t>& gifPalette();
// Palette indices of a picture after Floyd-Steinberg dithering.
std::vector<std::uint8_t> ditherToPalette(int width, int height,
                                          const std::vector<std::uint8_t>& rgb);
// GIF's variable-length LZW over 8-bit indices, as data sub-blocks with their terminator.
std::string lzwEncode(const std::vector<std::uint8_t>& indices);

}  // namespace ui
