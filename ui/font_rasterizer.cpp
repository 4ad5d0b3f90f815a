#include "ui/font_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace ui {

namespace {

const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Debian packages that hold Japanese glyphs, tried in this order for characters the
// DejaVu fonts lack.
const char* const kCjkFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf",
};

bool containsNoCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < word.size() && same; ++j) {
      char a = text[i + j], b = word[j];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      same = a == b;
    }
    if (same) return true;
  }
  return false;
}

// Fixed-pitch names of the original's fonts ("Courier New", "ＭＳ ゴシック") and serif ones
// ("Times New Roman", "ＭＳ 明朝"); "ＭＳ Ｐゴシック" is proportional.
std::string familyOf(const std::string& name) {
  if (containsNoCase(name, "mono") || containsNoCase(name, "courier") ||
      containsNoCase(name, "fixedsys") || containsNoCase(name, "terminal") ||
      (name.find("ゴシック") != std::string::npos && name.find("Ｐ") == std::string::npos))
    return "DejaVuSansMono";
  if (containsNoCase(name, "times") || containsNoCase(name, "serif") ||
      containsNoCase(name, "century") || name.find("明朝") != std::string::npos)
    return "DejaVuSerif";
  return "DejaVuSans";
}

class FaceCache {
 public:
  FaceCache() {
    if (FT_Init_FreeType(&m_library) != 0) throw std::runtime_error("cannot start FreeType");
  }
  ~FaceCache() {
    for (auto& [path, face] : m_faces)
      if (face) FT_Done_Face(face);
    FT_Done_FreeType(m_library);
  }
  // Null when the file does not exist or cannot be read.
  FT_Face face(const std::string& path) {
    auto it = m_faces.find(path);
    if (it != m_faces.end()) return it->second;
    FT_Face face = nullptr;
    if (!std::filesystem::exists(path) || FT_New_Face(m_library, path.c_str(), 0, &face) != 0)
      face = nullptr;
    // A file that failed is remembered too, so it is looked for once.
    m_faces[path] = face;
    return face;
  }
  std::mutex mutex;

 private:
  FT_Library m_library = nullptr;
  std::map<std::string, FT_Face> m_faces;
};

FaceCache& cache() {
  static FaceCache instance;
  return instance;
}

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A bad lead byte, or a sequence cut by the end, shows as "?".
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
      out += U'?';
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : (c & (0x3f >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3f);
    }
    out += ok ? cp : U'?';
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

}  // namespace

TextMask rasterizeText(const TFont& font, std::string_view utf8) {
  FaceCache& faces = cache();
  // FreeType faces are not safe to share between threads: one text at a time.
  std::lock_guard lock(faces.mutex);
  const std::string family = familyOf(font.Name);
  std::vector<std::string> candidates;
  // The style's own file first, then plainer ones, and DejaVu Sans at last.
  if (font.Bold && font.Italic)
    candidates.push_back(kFontDir + family +
                         (family == "DejaVuSerif" ? "-BoldItalic.ttf" : "-BoldOblique.ttf"));
  if (font.Italic)
    candidates.push_back(kFontDir + family +
                         (family == "DejaVuSerif" ? "-Italic.ttf" : "-Oblique.ttf"));
  if (font.Bold) candidates.push_back(kFontDir + family + "-Bold.ttf");
  candidates.push_back(kFontDir + family + ".ttf");
  candidates.push_back(std::string(kFontDir) + "DejaVuSans.ttf");
  FT_Face primary = nullptr;
  for (const auto& path : candidates)
    if ((primary = faces.face(path))) break;
  if (!primary)
    throw std::runtime_error(std::string("no font file found in ") + kFontDir +
                             " (install fonts-dejavu-core)");
  std::vector<FT_Face> chain{primary};
  // The Japanese fonts that are installed, tried in turn for glyphs the first face lacks.
  for (const char* path : kCjkFonts)
    if (FT_Face f = faces.face(path)) chain.push_back(f);

  // Points at 96 dots per inch, the original's screen.
  const int size = font.Size > 0 ? font.Size : 8;
  for (FT_Face f : chain) FT_Set_Char_Size(f, 0, size * 64, 96, 96);
  // 26.6 fixed point, rounded up, so no glyph reaches past the mask.
  const int ascent = static_cast<int>((primary->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-primary->size->metrics.descender + 63) >> 6);

  struct Placed {
    std::vector<std::uint8_t> bits;
    int left, top, width, rows;
  };
  std::vector<Placed> glyphs;
  int pen = 0;
  for (char32_t cp : decodeUtf8(utf8)) {
    FT_Face face = primary;
    FT_UInt index = FT_Get_Char_Index(face, cp);
    for (std::size_t k = 1; index == 0 && k < chain.size(); ++k) {
      if (FT_UInt i = FT_Get_Char_Index(chain[k], cp)) {
        face = chain[k];
        index = i;
      }
    }
    // Monochrome, as the mask is ink or none; a glyph that will not load is left out alone.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Placed p{{},
             pen + slot->bitmap_left,
             ascent - slot->bitmap_top,
             static_cast<int>(bm.width),
             static_cast<int>(bm.rows)};
    p.bits.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.rows));
    for (int r = 0; r < p.rows; ++r)
      for (int c = 0; c < p.width; ++c) {
        const unsigned char* row = bm.buffer + r * bm.pitch;
        // A face may render grey though asked for mono: half-way counts as ink.
        bool set = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] & (0x80 >> (c & 7))) != 0
                                                       : row[c] >= 128;
        p.bits[static_cast<std::size_t>(r * p.width + c)] = set ? 1 : 0;
      }
    glyphs.push_back(std::move(p));
    // 26.6 fixed point, rounded to whole pixels.
    pen += static_cast<int>((slot->advance.x + 32) >> 6);
  }

  TextMask mask;
  mask.width = pen;
  mask.height = ascent + descent;
  mask.on.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
  for (const auto& g : glyphs)
    for (int r = 0; r < g.rows; ++r)
      for (int c = 0; c < g.width; ++c) {
        const int x = g.left + c, y = g.top + r;
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
        if (g.bits[static_cast<std::size_t>(r * g.width + c)])
          mask.on[static_cast<std::size_t>(y * mask.width + x)] = 1;
      }
  return mask;
}

}  // namespace ui
