/*
 * Turns the text of structure files into checked numbers for the readers, and numbers into
 * fixed-width text for the writers. On the reading side the range checks go through integer(), and
 * a refusal ends in fail(), which throws with the path and the current line number. A field should
 * therefore be checked before the next line is read, or the error names the wrong line. On the
 * writing side fixed() does the rounding, and the padding works on its finished text.
 */
#include "molfile/text_fields.h"

#include <cmath>
#include <stdexcept>

#include "model/element_symbols.h"
#include "model/field_views.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace molfile {

// Text of 60 characters is quoted whole; 61 characters give the first 60 and "...".
std::string quotedText(std::string_view text) {
  // A message quotes no more of a line than fits beside the file name and line number.
  constexpr std::size_t kShown = 60;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

std::string LineSource::require(const std::string& what) {
  std::string line;
  if (!next(line)) fail(what, "the end of the file");
  return line;
}

void LineSource::fail(const std::string& expected, const std::string& found) const {
  throw model::ParseError::expected(path(), line(), expected, found);
}

// fail() does not return, so the 0 that value starts with never stands in for unreadable text.
double LineSource::real(std::string_view text, const char* what) const {
  double value = 0;
  try {
    value = model::StrToFloatDot(text);
  } catch (const model::ConvertError&) {
    fail(what, quotedText(text));
  }
  // "nan" and "inf" read as numbers, but no coordinate or charge may hold them.
  if (!std::isfinite(value)) fail(what, quotedText(text));
  return value;
}

int LineSource::integer(std::string_view text, const char* what) const {
  int value = 0;
  if (!model::TryStrToInt(text, value)) fail(what, quotedText(text));
  return value;
}

// With a count of 0 every number is refused. Text that is no integer fails earlier, in integer(),
// without the range in its message.
int LineSource::atomNumber(std::string_view text, int count) const {
  const int n = integer(text, "an atom number");
  if (n < 1 || n > count)
    fail("an atom number from 1 to " + std::to_string(count), quotedText(text));
  return n;
}

int LineSource::elementNumber(std::string_view text, int lowest) const {
  return integerIn(text, lowest, model::kLastElement, "an atomic number");
}

int LineSource::integerIn(std::string_view text, int low, int high, const char* what) const {
  const int n = integer(text, what);
  if (n < low || n > high)
    fail(std::string(what) + " from " + std::to_string(low) + " to " + std::to_string(high),
         quotedText(text));
  return n;
}

// The fields are copies, so they stay valid after the line is gone.
std::vector<std::string> splitFields(std::string_view line, bool commas) {
  const std::vector<std::string_view> views = model::splitFieldViews(line, commas);
  return {views.begin(), views.end()};
}

std::string column(std::string_view line, int first, int last) {
  return std::string(columnView(line, first, last));
}

// With 3 decimals the mask is "0.000"; with 0 it is "0", without a point.
std::string fixed(double value, int decimals) {
  std::string mask = "0";
  if (decimals > 0) mask += "." + std::string(static_cast<std::size_t>(decimals), '0');
  std::string text = model::FormatFloatDot(mask, value);
  // "-0.0000" is what a rounded tiny negative gives; files show it as zero.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// The width is checked on the rounded text: at width 8 with 3 decimals, 9999.9996 becomes
// "10000.000", nine characters, and is refused.
std::string columnField(double value, int width, int decimals, const char* format) {
  const std::string text = fixed(value, decimals);
  // A value wider than its columns would shift every field after it, so it is refused rather than
  // written.
  if (text.size() > static_cast<std::size_t>(width))
    throw std::runtime_error("the value " + text + " does not fit the " + std::to_string(width) +
                             " columns of a " + format + " file");
  return padLeft(text, width);
}

// The early return also keeps the unsigned subtraction below from wrapping round. The width must
// not be negative, as the cast would make it huge.
std::string padLeft(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text);
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string padRight(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text);
  return std::string(text) + std::string(w - text.size(), ' ');
}

}  // namespace molfile
