#include "tools/pointgroup/text_routines.h"

#include <sys/stat.h>
#include <charconv>
#include <cmath>

namespace pointgroup {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Strips leading blanks and a '+' (which from_chars does not take), and checks that a digit
// or a point follows, so that the words inf and nan are not read as numbers.
std::string_view numberStart(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  text.remove_prefix(i);
  const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (text.size() <= sign) return {};
  const char first = text[sign];
  if (!(first >= '0' && first <= '9') && first != '.') return {};
  if (text[0] == '+') text.remove_prefix(1);
  return text;
}

}  // namespace

double RoundAway(double value, int decimals) {
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  const double rounded = std::ceil(std::fabs(value * scale)) / scale;
  return value < 0.0 && rounded > 1.0 / scale ? -rounded : rounded;
}

std::string FormatFixed(int decimals, double value) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return {buffer, result.ptr};
}

std::string FormatInteger(int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, result.ptr};
}

double ParseReal(std::string_view text) {
  const std::string_view number = numberStart(text);
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

int ParseInteger(std::string_view text) {
  const std::string_view number = numberStart(text);
  int value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  return result.ec == std::errc() ? value : 0;
}

std::vector<std::string> SplitFields(char separator, std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) fields.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::vector<std::string> lineFields(std::string_view line) {
  std::string spaced(line);
  for (char& c : spaced)
    if (c == '\t' || c == '\v' || c == '\r' || c == '\n') c = ' ';
  return SplitFields(' ', spaced);
}

bool PathExists(const std::string& name) {
  struct stat status {};
  return ::stat(name.c_str(), &status) == 0;
}

}  // namespace pointgroup
