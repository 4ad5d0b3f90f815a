// An off-screen 24-bit picture with BMP, PNG and JPEG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ui/types.h"

namespace ui {

// Pixels are stored as TColor (0x00BBGGRR), row by row from the top. Out-of-range pixel
// reads give clBlack and writes are ignored, as the original's canvas clipped them.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, TColor fill = clWhite);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Resizing keeps the pixels that stay inside and fills the new ones with white.
  void SetSize(int width, int height);
  bool empty() const { return m_width == 0 || m_height == 0; }

  TColor pixel(int x, int y) const;
  void setPixel(int x, int y, TColor color);
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  void fill(TColor color);
  // Copies `source` with its top-left corner at (x, y), clipped.
  void draw(int x, int y, const Bitmap& source);
  const std::vector<TColor>& pixels() const { return m_pixels; }
  bool operator==(const Bitmap&) const = default;

  // Saving writes a temporary file beside the target and renames it over the target, so a
  // failed save leaves an earlier file intact. All throw std::runtime_error naming the path
  // and the reason. JPEG quality is 1..100 (the original's default 90).
  void SaveToBmp(const std::filesystem::path& path) const;
  void SaveToPng(const std::filesystem::path& path) const;
  void SaveToJpeg(const std::filesystem::path& path, int quality = 90) const;
  // By extension: ".bmp", ".png", ".jpg"/".jpeg" (any case); others throw.
  void SaveToFile(const std::filesystem::path& path) const;

  // Reading throws std::runtime_error naming the path on a missing or malformed file.
  static Bitmap LoadFromBmp(const std::filesystem::path& path);
  static Bitmap LoadFromPng(const std::filesystem::path& path);
  static Bitmap LoadFromJpeg(const std::filesystem::path& path);
  static Bitmap LoadFromFile(const std::filesystem::path& path);

  // From / to packed 8-bit R, G, B rows (top row first), as OpenGL read-backs and the
  // image libraries give them. `rgb` must hold width × height × 3 bytes.
  static Bitmap fromRgb(int width, int height, const std::uint8_t* rgb, bool bottomUp = false);
  std::vector<std::uint8_t> toRgb() const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<TColor> m_pixels;
};

}  // namespace ui
