#include "tools/pointgroup/text_routines.h"

#include <sys/stat.h>

#include <cmath>

#include "model/number_text.h"
#include "model/stream_numbers.h"

namespace pointgroup {

double RoundAway(double value, int decimals) {
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  // Ceiling, not nearest: the magnitude always rounds up at the last decimal.
  const double rounded = std::ceil(std::fabs(value * scale)) / scale;
  return value < 0.0 && rounded > 1.0 / scale ? -rounded : rounded;
}

std::string FormatFixed(int decimals, double value) {
  return model::printfReal(value, 'f', decimals);
}

std::string FormatInteger(int value) {
  return model::FormatDot("%d", {value});
}

double ParseReal(std::string_view text) {
  return model::leadingDouble(text).value_or(0.0);
}

int ParseInteger(std::string_view text) {
  return model::leadingInt(text).value_or(0);
}

std::vector<std::string> SplitFields(char separator, std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    // Runs of the separator give no empty fields.
    if (end > start) fields.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::vector<std::string> lineFields(std::string_view line) {
  std::string spaced(line);
  // Tabs and line ends separate fields as blanks do.
  for (char& c : spaced)
    if (c == '\t' || c == '\v' || c == '\r' || c == '\n') c = ' ';
  return SplitFields(' ', spaced);
}

bool PathExists(const std::string& name) {
  struct stat status {};
  return ::stat(name.c_str(), &status) == 0;
}

}  // namespace pointgroup
