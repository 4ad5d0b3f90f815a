// Renders a line of text into a coverage mask with FreeType (no smoothing).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace ui {

struct TextMask {
  int width = 0;                 // advance of the whole text, pixels
  int height = 0;                // ascent + descent of the font
  std::vector<std::uint8_t> on;  // width × height, 1 where a glyph pixel is set
};

// The font file is chosen by the font's name and boldness among the installed DejaVu fonts
// (fonts-dejavu-core); characters a font lacks come from a CJK font when one is installed.
// Throws std::runtime_error when no font file can be opened.
TextMask rasterizeText(const TFont& font, std::string_view utf8);

}  // namespace ui
