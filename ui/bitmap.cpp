#include "ui/bitmap.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "ui/image_files.h"

namespace ui {

Bitmap::Bitmap(int width, int height, TColor fill)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill) {}

void Bitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == m_width && height == m_height) return;
  // Growing keeps the old picture in the corner and fills the rest white. A window's layout
  // sets a view's size many times while it starts, so the copy goes a row at a time (draw).
  Bitmap next(width, height, clWhite);
  next.draw(0, 0, *this);
  *this = std::move(next);
}

TColor Bitmap::pixel(int x, int y) const {
  if (!inside(x, y)) return clBlack;
  return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)];
}

void Bitmap::setPixel(int x, int y, TColor color) {
  if (!inside(x, y)) return;
  // The top byte of a TColor names a system colour, never a pixel; only RGB is kept.
  m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
           static_cast<std::size_t>(x)] = color & 0xffffff;
}

void Bitmap::fill(TColor color) {
  std::fill(m_pixels.begin(), m_pixels.end(), color & 0xffffff);
}

void Bitmap::draw(int x, int y, const Bitmap& source) {
  // Clipped to this bitmap: the part of the source beyond it is dropped.
  // In long long, so that an offset near the ends of int cannot overflow.
  const long long dx = x, dy = y;
  const long long left = std::max(0LL, -dx),
                  right = std::min<long long>(source.m_width, m_width - dx);
  const long long top = std::max(0LL, -dy),
                  bottom = std::min<long long>(source.m_height, m_height - dy);
  if (left >= right || top >= bottom) return;
  const auto columns = static_cast<std::size_t>(right - left);
  for (long long sy = top; sy < bottom; ++sy) {
    const TColor* from =
        source.m_pixels.data() + static_cast<std::size_t>(sy * source.m_width + left);
    TColor* to = m_pixels.data() + static_cast<std::size_t>((dy + sy) * m_width + dx + left);
    // Only RGB is kept, as setPixel keeps it.
    std::transform(from, from + columns, to, [](TColor c) { return c & 0xffffffu; });
  }
}

Bitmap Bitmap::fromRgb(int width, int height, const std::uint8_t* rgb, bool bottomUp) {
  Bitmap out(width, height, clBlack);
  for (int y = 0; y < out.m_height; ++y) {
    const std::uint8_t* row = rgb + static_cast<std::size_t>(bottomUp ? out.m_height - 1 - y : y) *
                                        static_cast<std::size_t>(out.m_width) * 3;
    for (int x = 0; x < out.m_width; ++x)
      out.setPixel(x, y, RGB(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
  }
  return out;
}

std::vector<std::uint8_t> Bitmap::toRgb() const {
  std::vector<std::uint8_t> out(m_pixels.size() * 3);
  for (std::size_t i = 0; i < m_pixels.size(); ++i) {
    out[3 * i] = static_cast<std::uint8_t>(GetRValue(m_pixels[i]));
    out[3 * i + 1] = static_cast<std::uint8_t>(GetGValue(m_pixels[i]));
    out[3 * i + 2] = static_cast<std::uint8_t>(GetBValue(m_pixels[i]));
  }
  return out;
}

namespace {

std::string lowerExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // ASCII only: the user's locale must not change which extension matches.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext;
}

void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t getLe(const std::string& in, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

void Bitmap::SaveToBmp(const std::filesystem::path& path) const {
  // Bottom-up 24-bit rows padded to four bytes, blue first: what every reader accepts.
  const std::size_t rowBytes = (static_cast<std::size_t>(m_width) * 3 + 3) & ~std::size_t{3};
  const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(m_height);
  std::string out;
  out.reserve(54 + imageBytes);
  // The 14-byte file header, then the 40-byte BITMAPINFOHEADER.
  out += "BM";
  putLe(out, static_cast<std::uint32_t>(54 + imageBytes), 4);
  // Two reserved words, then the offset of the pixels right after the two headers.
  putLe(out, 0, 4);
  putLe(out, 54, 4);
  putLe(out, 40, 4);
  putLe(out, static_cast<std::uint32_t>(m_width), 4);
  putLe(out, static_cast<std::uint32_t>(m_height), 4);
  // One plane, 24 bits a pixel, no compression.
  putLe(out, 1, 2);
  putLe(out, 24, 2);
  putLe(out, 0, 4);
  putLe(out, static_cast<std::uint32_t>(imageBytes), 4);
  putLe(out, 3780, 4);  // 96 dots per inch
  putLe(out, 3780, 4);
  // No palette: zero colours used and zero important.
  putLe(out, 0, 4);
  putLe(out, 0, 4);
  for (int y = m_height - 1; y >= 0; --y) {
    std::size_t start = out.size();
    for (int x = 0; x < m_width; ++x) {
      const TColor c = pixel(x, y);
      out += static_cast<char>(GetBValue(c));
      out += static_cast<char>(GetGValue(c));
      out += static_cast<char>(GetRValue(c));
    }
    // Zeros pad the row to its four-byte boundary.
    out.append(rowBytes - (out.size() - start), '\0');
  }
  // Written beside the target and renamed over it, so a failed save leaves the old picture.
  writeFileAtomically(path, out);
}

Bitmap Bitmap::LoadFromBmp(const std::filesystem::path& path) {
  const std::string in = readWholeFile(path);
  auto bad = [&](const std::string& why) {
    return std::runtime_error(path.string() + ": not a readable BMP file (" + why + ")");
  };
  if (in.size() < 54 || in[0] != 'B' || in[1] != 'M') throw bad("no BMP header");
  // Byte offsets in the headers: 10 the pixels' start, 18 width, 22 height, 28 bits, 30
  // compression.
  const std::uint32_t offset = getLe(in, 10, 4);
  const std::int32_t width = static_cast<std::int32_t>(getLe(in, 18, 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(getLe(in, 22, 4));
  const std::uint32_t bits = getLe(in, 28, 2), compression = getLe(in, 30, 4);
  if (bits != 24 || compression != 0) throw bad("only uncompressed 24-bit pictures are read");
  // A negative height marks top-down rows; the size limits keep the buffer arithmetic small.
  if (width <= 0 || rawHeight == 0 || width > 65535 || rawHeight > 65535 || rawHeight < -65535)
    throw bad("bad size");
  const bool bottomUp = rawHeight > 0;
  const int height = bottomUp ? rawHeight : -rawHeight;
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  // Checked before any pixel is read, so a cut file cannot read past the end.
  if (offset > in.size() || in.size() - offset < rowBytes * static_cast<std::size_t>(height))
    throw bad("truncated");
  Bitmap out(width, height, clBlack);
  for (int y = 0; y < height; ++y) {
    const std::size_t row =
        offset + rowBytes * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const std::size_t p = row + static_cast<std::size_t>(x) * 3;
      // BMP pixels are stored blue, green, red.
      out.setPixel(x, y,
                   RGB(static_cast<unsigned char>(in[p + 2]), static_cast<unsigned char>(in[p + 1]),
                       static_cast<unsigned char>(in[p])));
    }
  }
  return out;
}

void Bitmap::SaveToPng(const std::filesystem::path& path) const {
  writeFileAtomically(path, encodePng(m_width, m_height, toRgb()));
}

void Bitmap::SaveToJpeg(const std::filesystem::path& path, int quality) const {
  writeFileAtomically(path, encodeJpeg(m_width, m_height, toRgb(), std::clamp(quality, 1, 100)));
}

Bitmap Bitmap::LoadFromPng(const std::filesystem::path& path) {
  int width = 0, height = 0;
  auto rgb = decodePng(path, readWholeFile(path), width, height);
  // The decoders give top-down RGB rows, fromRgb's default order.
  return fromRgb(width, height, rgb.data());
}

Bitmap Bitmap::LoadFromJpeg(const std::filesystem::path& path) {
  int width = 0, height = 0;
  auto rgb = decodeJpeg(path, readWholeFile(path), width, height);
  return fromRgb(width, height, rgb.data());
}

void Bitmap::SaveToFile(const std::filesystem::path& path) const {
  const std::string ext = lowerExtension(path);
  if (ext == ".bmp")
    SaveToBmp(path);
  else if (ext == ".png")
    SaveToPng(path);
  else if (ext == ".jpg" || ext == ".jpeg")
    SaveToJpeg(path);
  else
    throw std::runtime_error(path.string() + ": unknown picture type \"" + ext + "\"");
}

Bitmap Bitmap::LoadFromFile(const std::filesystem::path& path) {
  const std::string ext = lowerExtension(path);
  if (ext == ".bmp") return LoadFromBmp(path);
  if (ext == ".png") return LoadFromPng(path);
  if (ext == ".jpg" || ext == ".jpeg") return LoadFromJpeg(path);
  throw std::runtime_error(path.string() + ": unknown picture type \"" + ext + "\"");
}

}  // namespace ui
