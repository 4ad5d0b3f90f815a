// Text helpers shared by the polymer tools: printf-style layouts, trimming, splitting and
// number conversion that never depends on the C locale.
#pragma once

#include <array>
#include <concepts>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/stream_numbers.h"

namespace polymer {

// One argument of FormatString: an integer, a real number or a text.
class FormatArg {
 public:
  enum class Kind { Integer, Real, Text };

  template <std::integral T>
  FormatArg(T value) : m_kind(Kind::Integer), m_integer(static_cast<long long>(value)) {}
  FormatArg(double value) : m_kind(Kind::Real), m_real(value) {}
  FormatArg(std::string_view value) : m_kind(Kind::Text), m_text(value) {}
  FormatArg(const std::string& value) : m_kind(Kind::Text), m_text(value) {}
  FormatArg(const char* value) : m_kind(Kind::Text), m_text(value) {}

  Kind kind() const { return m_kind; }
  long long integer() const;
  double real() const;
  std::string_view text() const { return m_text; }

 private:
  Kind m_kind;
  long long m_integer = 0;
  double m_real = 0.0;
  std::string_view m_text;
};

// printf's layouts, not model::Format's: "%.2f" of 0.125 is "0.12", "%e" has two exponent digits.
// Formats by the printf conversions d, i, u, c, f, e, g, s and %% with the flags - + blank 0,
// a width and a precision. Numbers go through std::to_chars, so the result is the same in
// every locale. The result grows as needed (no fixed buffer).
std::string formatArgs(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string FormatString(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return formatArgs(format, list);
}

// Writes the formatted text to `out` with no line end added.
template <typename... Args>
void WriteFormatted(std::ostream& out, std::string_view format, const Args&... args) {
  out << FormatString(format, args...);
}

// A–Z become a–z; every other byte stays (model::LowerCase in place).
void ToLower(std::string& text);

// The pieces between occurrences of `delimiter`, empty pieces dropped. An empty delimiter
// gives the whole text as one piece (when it is not empty).
std::vector<std::string> Split(std::string_view text, std::string_view delimiter);

// Only these four count as blanks here, where model::Trim drops every control character.
// Index of the first / last character that is not blank, tab, CR or LF; −1 when none.
int FindFirstNotBlank(std::string_view text);
int FindLastNotBlank(std::string_view text);
// Index of the last slash or backslash; −1 when none.
int FindLastSlash(std::string_view text);
// The text without blanks, tabs, CRs and LFs at either end.
std::string trimBlanks(std::string_view text);

// Full path of the running executable; empty when it cannot be found.
std::string GetModulePath();
// GetModulePath up to and including its last slash or backslash.
std::string GetModuleDir();
std::string moduleDirOf(const std::string& modulePath);

// The number at the start of the text (leading white space skipped, reading stops at the
// first character that cannot continue it), as formatted stream extraction reads it;
// nothing when the text does not begin with a number or the integer does not fit.
using model::leadingDouble;
using model::leadingInt;
// The same, giving 0 when there is no number.
double StringToDouble(std::string_view text);
int StringToInt(std::string_view text);
std::string IntToString(int value);
// "0" is false and "1" true (leading digits as for an integer); anything else is nothing.
std::optional<bool> StringToBool(std::string_view text);

// Stricter than model::StrToFloatDot, which trims and takes a "D" exponent: a field is one word.
// The whole word as a number; nothing when any character of it is not part of the number.
std::optional<double> wholeDouble(std::string_view word);
std::optional<int> wholeInt(std::string_view word);

// Blank- and tab-separated words of a line.
std::vector<std::string_view> splitWords(std::string_view line);

}  // namespace polymer
