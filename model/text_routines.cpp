#include "model/text_routines.h"

#include <cstdint>

#include "model/run_time_text.h"

namespace model {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHex(std::string& out, std::uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) out += kHex[(value >> (4 * i)) & 0xF];
}

// Decodes one UTF-8 character at text[i]; returns its length, 0 for an invalid sequence.
int decodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  int n = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut by the end of the text is invalid, not read past it.
  if (i + static_cast<std::size_t>(n) > text.size()) return 0;
  for (int k = 1; k < n; ++k) {
    if ((b(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + static_cast<std::size_t>(k)) & 0x3F);
  }
  return n;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cutToWidth(std::string_view text, int width) {
  // Copy counts from 1, as the run time's did.
  return Copy(Trim(text), 1, width);
}

}  // namespace

int PosIn(std::string_view text, std::string_view pattern) {
  // Pos keeps the run time's order, pattern first; this one reads text first.
  return Pos(pattern, text);
}

std::string RemoveBlanks(std::string_view text) {
  std::string r;
  for (char c : text)
    if (c != ' ') r += c;
  return r;
}

std::string InsertEvery(std::string_view text, int n, std::string_view separator) {
  if (n < 1) return std::string(text);
  std::string r;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && i % static_cast<std::size_t>(n) == 0) r += separator;
    r += text[i];
  }
  return r;
}

std::string AlignRight(std::string_view text, int width) {
  // Too long a text is cut to the field rather than widening it, so columns stay aligned.
  std::string s = cutToWidth(text, width);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string AlignLeft(std::string_view text, int width) {
  std::string s = cutToWidth(text, width);
  if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string ToHalfWidth(std::string_view text) {
  std::string r;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    const int n = decodeUtf8(text, i, cp);
    // A byte that starts no valid character passes through unchanged.
    if (n == 0) {
      r += text[i++];
      continue;
    }
    // Full-width ASCII (U+FF01–U+FF5E) maps to U+0021–U+007E; the ideographic space to a blank.
    if (cp >= 0xFF01 && cp <= 0xFF5E)
      appendUtf8(r, cp - 0xFF01 + 0x21);
    else if (cp == 0x3000)
      r += ' ';
    else
      r.append(text.substr(i, static_cast<std::size_t>(n)));
    i += static_cast<std::size_t>(n);
  }
  return r;
}

// A name for engines and batch files, which may not take non-ASCII text: every other character
// becomes its UTF-16 code in hex.
std::string ToAsciiSafeName(std::string_view text) {
  std::string r;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    const int n = decodeUtf8(text, i, cp);
    if (n == 0) {
      // Invalid bytes as two hex digits, so nothing is lost.
      appendHex(r, static_cast<unsigned char>(text[i]), 2);
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(n);
    // A blank would split the name where a command line takes it as words.
    if (cp == ' ') {
      r += '_';
    } else if (cp < 0x80) {
      r += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      appendHex(r, cp, 4);
    } else {
      // Beyond the BMP: the two surrogate halves, as UTF-16 stores it.
      const std::uint32_t v = cp - 0x10000;
      appendHex(r, 0xD800 + (v >> 10), 4);
      appendHex(r, 0xDC00 + (v & 0x3FF), 4);
    }
  }
  return r;
}

}  // namespace model
