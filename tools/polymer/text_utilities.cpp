#include "tools/polymer/text_utilities.h"

#include <unistd.h>

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/number_text.h"
#include "model/run_time_text.h"

namespace polymer {

long long FormatArg::integer() const {
  // An argument of the other kind converts, where printf's varargs would read garbage.
  if (m_kind == Kind::Real) return static_cast<long long>(m_real);
  return m_integer;
}

double FormatArg::real() const {
  if (m_kind == Kind::Integer) return static_cast<double>(m_integer);
  return m_real;
}

namespace {

struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
};

void pad(std::string& out, std::string_view body, const Spec& spec, bool numeric) {
  const int fill = spec.width - static_cast<int>(body.size());
  if (fill <= 0) {
    out += body;
  } else if (spec.left) {
    out += body;
    out.append(fill, ' ');
  } else if (spec.zero && numeric) {
    // Zeros go between the sign and the digits, as printf puts them.
    std::size_t signLength =
        (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' '));
    out += body.substr(0, signLength);
    out.append(fill, '0');
    out += body.substr(signLength);
  } else {
    out.append(fill, ' ');
    out += body;
  }
}

std::string withSign(std::string digits, bool negative, const Spec& spec) {
  if (negative) return "-" + digits;
  if (spec.plus) return "+" + digits;
  if (spec.space) return " " + digits;
  return digits;
}

std::string formatInteger(long long value, const Spec& spec) {
  char buffer[32];
  // 0 - unsigned, so the most negative value does not overflow.
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  std::string digits(buffer, result.ptr);
  // printf's precision on an integer is a minimum count of digits.
  if (spec.precision >= 0 && static_cast<int>(digits.size()) < spec.precision)
    digits.insert(0, spec.precision - digits.size(), '0');
  return withSign(std::move(digits), value < 0, spec);
}

std::string formatReal(double value, char conversion, const Spec& spec) {
  // The sign is ours, so '+' and ' ' flags apply to reals too; printfReal sees only the magnitude.
  return withSign(model::printfReal(std::abs(value), conversion, spec.precision),
                  std::signbit(value), spec);
}

}  // namespace

std::string formatArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    Spec spec;
    ++i;
    // '#' is accepted and ignored.
    for (; i < format.size(); ++i) {
      const char c = format[i];
      if (c == '-')
        spec.left = true;
      else if (c == '+')
        spec.plus = true;
      else if (c == ' ')
        spec.space = true;
      else if (c == '0')
        spec.zero = true;
      else if (c != '#')
        break;
    }
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
      spec.width = spec.width * 10 + (format[i++] - '0');
    if (i < format.size() && format[i] == '.') {
      spec.precision = 0;
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        spec.precision = spec.precision * 10 + (format[i++] - '0');
    }
    // Length modifiers mean nothing here: every argument carries its own type.
    while (i < format.size() && (format[i] == 'l' || format[i] == 'h' || format[i] == 'z')) ++i;
    // A lone '%' at the end of the format prints nothing.
    if (i >= format.size()) break;
    const char conversion = format[i];
    if (conversion == '%') {
      out += '%';
      continue;
    }
    assert(next < args.size() && "FormatString: fewer arguments than conversions");
    // In the release build a missing argument ends the text instead of reading garbage.
    if (next >= args.size()) break;
    const FormatArg& arg = args[next++];
    switch (conversion) {
      case 'd':
      case 'i':
      case 'u':
        pad(out, formatInteger(arg.integer(), spec), spec, true);
        break;
      case 'c':
        pad(out, std::string(1, static_cast<char>(arg.integer())), spec, false);
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        // Zero padding would turn "inf" into "00inf"; non-finite values pad with blanks.
        pad(out, formatReal(arg.real(), conversion, spec), spec, std::isfinite(arg.real()));
        break;
      case 's': {
        std::string_view text = arg.text();
        // A precision on %s is the most characters taken.
        if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
          text = text.substr(0, spec.precision);
        pad(out, text, spec, false);
        break;
      }
      default:
        // In the release build an unknown conversion prints nothing, its argument used up.
        assert(false && "FormatString: unsupported conversion");
    }
  }
  return out;
}

void ToLower(std::string& text) {
  text = model::LowerCase(text);
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  // An empty delimiter cannot split: the whole text is one piece.
  if (delimiter.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t found = text.find(delimiter, start);
    const std::string_view piece = text.substr(
        start, found == std::string_view::npos ? std::string_view::npos : found - start);
    // Empty pieces are dropped, so runs of the delimiter count as one.
    if (!piece.empty()) pieces.emplace_back(piece);
    if (found == std::string_view::npos) break;
    start = found + delimiter.size();
  }
  return pieces;
}

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

int FindFirstNotBlank(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!isBlank(text[i])) return static_cast<int>(i);
  return -1;
}

int FindLastNotBlank(std::string_view text) {
  for (std::size_t i = text.size(); i-- > 0;)
    if (!isBlank(text[i])) return static_cast<int>(i);
  return -1;
}

int FindLastSlash(std::string_view text) {
  // Both separators, so paths written on Windows split too.
  const std::size_t found = text.find_last_of("/\\");
  return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

std::string trimBlanks(std::string_view text) {
  const int first = FindFirstNotBlank(text);
  if (first < 0) return {};
  const int last = FindLastNotBlank(text);
  return std::string(text.substr(first, last - first + 1));
}

std::string GetModulePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // A result that fills the buffer may have been cut: try again with twice the room.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string moduleDirOf(const std::string& modulePath) {
  const int slash = FindLastSlash(modulePath);
  // No folder in the path: the name itself is returned.
  if (slash < 0) return modulePath;
  // The slash stays, so a file name can be appended at once.
  return modulePath.substr(0, slash + 1);
}

std::string GetModuleDir() {
  return moduleDirOf(GetModulePath());
}

double StringToDouble(std::string_view text) {
  return leadingDouble(text).value_or(0.0);
}

int StringToInt(std::string_view text) {
  return leadingInt(text).value_or(0);
}

std::string IntToString(int value) {
  return FormatString("%d", value);
}

std::optional<bool> StringToBool(std::string_view text) {
  const std::optional<int> value = leadingInt(text);
  // Only 0 and 1 are switches; anything else is refused rather than taken as true.
  if (!value || (*value != 0 && *value != 1)) return std::nullopt;
  return *value == 1;
}

namespace {

// The number grammar takes no "+"; a sign right after one ("+-5") is no number at all.
bool dropPlus(std::string_view& word) {
  if (word.empty() || word[0] != '+') return true;
  word.remove_prefix(1);
  return word.empty() || word[0] != '-';
}

}  // namespace

std::optional<double> wholeDouble(std::string_view word) {
  // A leading blank is no number: the word must be the number and nothing else.
  if (word.empty() || word[0] == ' ' || word[0] == '\t' || !dropPlus(word)) return std::nullopt;
  const std::optional<double> value = model::wholeNumber<double>(word);
  // "inf" and "nan" parse, but are no values a file should carry.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<int> wholeInt(std::string_view word) {
  if (word.empty() || !dropPlus(word)) return std::nullopt;
  return model::wholeNumber<int>(word);
}

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace polymer
