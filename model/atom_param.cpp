/*
 * Fills an element table from a text file read strictly in order: a header with the element count,
 * that many element rows, then up to three colour lines. ReadParam drives the reading and passes
 * text to two helpers, one for decimal numbers and one for nine-digit colours. Bad fields surface
 * as a ParseError carrying the file and line, and the object is assigned only after the last line
 * has been accepted.
 */
#include "model/atom_param.h"

#include <filesystem>
#include <vector>

#include "model/field_views.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/text_tokens.h"

namespace model {

namespace {

// Turns a ConvertError into a ParseError, so that the message names the file, the line and the
// expected field.
double number(const std::string& text, const std::string& path, int line, const char* what) {
  try {
    return StrToFloatDot(text);
  } catch (const ConvertError&) {
    throw ParseError::expected(path, line, what, "\"" + text + "\"");
  }
}

}  // namespace

bool ParseRgb9(const std::string& text, TRGB& colour) {
  if (text.size() < 9) return false;
  int channel[3] = {};
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 3; ++k) {
      const char d = text[static_cast<std::size_t>(3 * c + k)];
      if (d < '0' || d > '9') return false;
      // Builds each channel from three decimal digits: "200255000" gives 200, 255 and 0.
      channel[c] = channel[c] * 10 + (d - '0');
    }
    if (channel[c] > 255) return false;
  }
  // Assigned only once all three channels have passed, so a false return leaves the caller's
  // colour untouched.
  colour = TRGB{static_cast<std::uint8_t>(channel[0]), static_cast<std::uint8_t>(channel[1]),
                static_cast<std::uint8_t>(channel[2])};
  return true;
}

void TAtomParam::ReadParam(const std::string& fileName, int flag) {
  (void)flag;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return;
  TFileReader reader(fileName);
  // Read into a copy, so a file that fails half way leaves the table as it was.
  TAtomParam table = *this;
  std::string line;
  if (!reader.line_input(line)) return;
  // The views point into line, so head must be used before the next line_input overwrites it.
  const std::vector<std::string_view> head = splitFieldViews(line);
  if (head.size() < 2 || !IsInteger(head[1]))
    throw ParseError::expected(fileName, 1, "the element count as the second field",
                               "\"" + line + "\"");
  table.m_count = StrToInt(head[1]);
  // Files of older versions carried larger counts than their table; they hold 101 entries.
  if (table.m_count > 200) table.m_count = 101;
  // The row's position sets the index i; the index written in its first field is not compared with
  // it.
  for (int i = 0; i < table.m_count && reader.line_input(line); ++i) {
    const int lineNo = reader.lineNumber();
    const std::vector<std::string_view> views = splitFieldViews(line);
    const std::vector<std::string> f(views.begin(), views.end());
    if (f.size() < 6)
      throw ParseError::expected(fileName, lineNo,
                                 "index, symbol, radius, colour, mass and covalent radius",
                                 std::to_string(f.size()) + " fields");
    TRGB colour;
    // ParseRgb9 ignores anything after nine characters, so the length test is what refuses a
    // longer field here; the colour lines below may carry trailing text.
    if (!ParseRgb9(f[3], colour) || f[3].size() != 9)
      throw ParseError::expected(fileName, lineNo, "a colour RRRGGGBBB", "\"" + f[3] + "\"");
    table.m_element[i] = f[1];
    table.m_radius[i] = number(f[2], fileName, lineNo, "a radius");
    table.m_rgb[i] = colour;
    table.m_mass[i] = number(f[4], fileName, lineNo, "a mass");
    table.m_covalentRadius[i] = number(f[5], fileName, lineNo, "a covalent radius");
    table.m_type[i] = f.size() > 6 ? f[6] : std::string();
  }
  // The colour lines after the elements may be missing; the defaults stay for those.
  TRGB* const colours[] = {&table.m_rgbBack, &table.m_rgbBond, &table.m_rgbText};
  for (TRGB* colour : colours) {
    if (!reader.line_input(line)) break;
    if (!ParseRgb9(line, *colour))
      throw ParseError::expected(fileName, reader.lineNumber(), "a colour RRRGGGBBB",
                                 "\"" + line + "\"");
  }
  *this = table;
}

}  // namespace model
