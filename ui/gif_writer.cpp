#include "ui/gif_writer.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace ui {
namespace {

// A 6×6×6 colour cube (216 entries) plus 40 greys fills the 256-entry table GIF allows.
constexpr int kCubeLevels = 6;
constexpr int kCubeStep = 51;  // 0, 51, ..., 255
constexpr int kGreys = 40;

void putWord(std::string& out, int value) {
  // GIF stores its 16-bit fields little-endian.
  out.push_back(char(value & 0xff));
  out.push_back(char((value >> 8) & 0xff));
}

int greyLevel(int g) {
  // Evenly spaced strictly between black and white, rounded.
  return (g * 255 + (kGreys + 1) / 2) / (kGreys + 1);
}

}  // namespace

const std::vector<std::uint8_t>& gifPalette() {
  static const std::vector<std::uint8_t> palette = [] {
    std::vector<std::uint8_t> p;
    for (int r = 0; r < kCubeLevels; ++r)
      for (int g = 0; g < kCubeLevels; ++g)
        for (int b = 0; b < kCubeLevels; ++b) {
          p.push_back(std::uint8_t(r * kCubeStep));
          p.push_back(std::uint8_t(g * kCubeStep));
          p.push_back(std::uint8_t(b * kCubeStep));
        }
    // Greys between the cube's own, for smooth shading of grey and white scenes.
    for (int g = 1; g <= kGreys; ++g)
      for (int c = 0; c < 3; ++c) p.push_back(std::uint8_t(greyLevel(g)));
    return p;
  }();
  return palette;
}

std::vector<std::uint8_t> ditherToPalette(int width, int height,
                                          const std::vector<std::uint8_t>& rgb) {
  const auto& palette = gifPalette();
  std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height));
  // Error rows for this line and the next, each pixel's three channels.
  // Two spare columns, one each side, so the error can spill past the edges unchecked.
  std::vector<int> current(std::size_t(width + 2) * 3, 0), next(std::size_t(width + 2) * 3, 0);
  for (int y = 0; y < height; ++y) {
    std::fill(next.begin(), next.end(), 0);
    for (int x = 0; x < width; ++x) {
      int want[3];
      for (int c = 0; c < 3; ++c) {
        // The errors are kept scaled by 16, the Floyd–Steinberg weights' common denominator.
        const int v =
            rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3 + std::size_t(c)] +
            current[std::size_t(x + 1) * 3 + std::size_t(c)] / 16;
        want[c] = std::clamp(v, 0, 255);
      }
      int cube = 0;
      // Nearest level per channel: the cube index in r, g, b order, as the table is built.
      for (int c = 0; c < 3; ++c) cube = cube * kCubeLevels + (want[c] + kCubeStep / 2) / kCubeStep;
      int best = cube;
      auto distance = [&](int index) {
        int d = 0;
        for (int c = 0; c < 3; ++c) {
          const int e = want[c] - palette[std::size_t(index) * 3 + std::size_t(c)];
          d += e * e;
        }
        return d;
      };
      const int mean = (want[0] + want[1] + want[2]) / 3;
      // The greys follow the cube at index 216.
      const int grey = 216 + std::clamp((mean * (kGreys + 1) + 127) / 255, 1, kGreys) - 1;
      if (distance(grey) < distance(cube)) best = grey;
      out[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(best);
      for (int c = 0; c < 3; ++c) {
        const int error = want[c] - palette[std::size_t(best) * 3 + std::size_t(c)];
        // Floyd–Steinberg: 7/16 right, 3/16 below left, 5/16 below, 1/16 below right.
        current[std::size_t(x + 2) * 3 + std::size_t(c)] += error * 7;
        next[std::size_t(x) * 3 + std::size_t(c)] += error * 3;
        next[std::size_t(x + 1) * 3 + std::size_t(c)] += error * 5;
        next[std::size_t(x + 2) * 3 + std::size_t(c)] += error * 1;
      }
    }
    current.swap(next);
  }
  return out;
}

std::string lzwEncode(const std::vector<std::uint8_t>& indices) {
  constexpr int kMinCodeSize = 8;
  constexpr int kClear = 1 << kMinCodeSize;
  constexpr int kEnd = kClear + 1;
  std::string packed;
  std::uint32_t bits = 0;
  int bitCount = 0;
  // Codes start one bit wider than the pixel size, room for the clear and end codes.
  int codeSize = kMinCodeSize + 1;
  auto emit = [&](int code) {
    bits |= std::uint32_t(code) << bitCount;
    bitCount += codeSize;
    while (bitCount >= 8) {
      packed.push_back(char(bits & 0xff));
      bits >>= 8;
      bitCount -= 8;
    }
  };
  std::unordered_map<std::uint32_t, int> table;
  int nextCode = kEnd + 1;
  auto reset = [&] {
    table.clear();
    nextCode = kEnd + 1;
    codeSize = kMinCodeSize + 1;
  };
  emit(kClear);
  if (!indices.empty()) {
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
      // A table key is the prefix code and the next pixel: 12 + 8 bits fit.
      const std::uint32_t key = (std::uint32_t(prefix) << 8) | indices[i];
      const auto found = table.find(key);
      if (found != table.end()) {
        prefix = found->second;
        continue;
      }
      emit(prefix);
      // 4096 codes is GIF's limit; a full table starts over with a clear code.
      if (nextCode < 4096) {
        table.emplace(key, nextCode);
        // The decoder widens its codes one step after the table reaches a power of two.
        if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
        ++nextCode;
      } else {
        emit(kClear);
        reset();
      }
      prefix = indices[i];
    }
    emit(prefix);
  }
  emit(kEnd);
  // The last partial byte, padded with zero bits.
  if (bitCount > 0) packed.push_back(char(bits & 0xff));

  std::string blocks;
  blocks.push_back(char(kMinCodeSize));
  // The data goes out in sub-blocks of at most 255 bytes, ended by an empty one.
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
    blocks.push_back(char(n));
    blocks.append(packed, at, n);
  }
  blocks.push_back('\0');
  return blocks;
}

void GifAnimation::start() {
  m_active = true;
  m_width = m_height = 0;
  m_frames = 0;
  m_body.clear();
}

void GifAnimation::addFrame(int width, int height, const std::vector<std::uint8_t>& rgb,
                            int delayMs) {
  if (!m_active) start();
  if (m_frames == 0) {
    m_width = width;
    m_height = height;
  }
  // Every frame takes the first frame's size: larger ones are cut, smaller padded black.
  std::vector<std::uint8_t> fitted(std::size_t(m_width) * std::size_t(m_height) * 3, 0);
  for (int y = 0; y < std::min(height, m_height); ++y)
    std::copy_n(rgb.begin() + long(std::size_t(y) * std::size_t(width) * 3),
                std::size_t(std::min(width, m_width)) * 3,
                fitted.begin() + long(std::size_t(y) * std::size_t(m_width) * 3));
  if (m_frames == 0) {
    // Loop for ever.
    m_body += "\x21\xff\x0bNETSCAPE2.0\x03\x01";
    // A loop count of 0.
    putWord(m_body, 0);
    m_body.push_back('\0');
  }
  m_body += "\x21\xf9\x04";
  m_body.push_back('\0');  // no disposal, no transparent colour
  // The delay is in hundredths of a second.
  putWord(m_body, std::max(delayMs, 0) / 10);
  // No transparent index; then the block's end.
  m_body.push_back('\0');
  m_body.push_back('\0');
  // The image descriptor, at the frame's top left corner.
  m_body.push_back('\x2c');
  putWord(m_body, 0);
  putWord(m_body, 0);
  putWord(m_body, m_width);
  putWord(m_body, m_height);
  // No local colour table: every frame uses the global one.
  m_body.push_back('\0');
  m_body += lzwEncode(ditherToPalette(m_width, m_height, fitted));
  ++m_frames;
}

std::string GifAnimation::end() {
  std::string file = "GIF89a";
  putWord(file, m_width);
  putWord(file, m_height);
  file.push_back(char(0xf7));  // global table of 256 colours, 8 bits a channel
  // Background colour 0 and no aspect ratio.
  file.push_back('\0');
  file.push_back('\0');
  const auto& palette = gifPalette();
  file.append(palette.begin(), palette.end());
  file += m_body;
  // The trailer.
  file.push_back('\x3b');
  m_active = false;
  m_body.clear();
  m_frames = 0;
  return file;
}

}  // namespace ui
