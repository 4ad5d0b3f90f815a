#include "conformer/model/text_parsing.h"

#include <cmath>
#include <istream>
#include <limits>

#include "model/number_text.h"
#include "model/stream_lines.h"

namespace conformer::model {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (lower(text[i]) != word[i]) return false;
  return true;
}

// Length of an integer-syntax number at the start of `text` and its value; 0 when there is
// none or it does not fit in 32 bits (the value is accumulated in 64 bits and checked, so
// an out-of-range text never overflows).
std::size_t scanInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digitsStart = i;
  std::int64_t v = 0;
  // One past the largest int32, so "-2147483648" still fits while the digits are summed.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  bool overflow = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (!overflow) {
      v = v * 10 + (text[i] - '0');
      if (v > limit) overflow = true;
    }
  }
  if (i == digitsStart) return 0;
  if (negative) v = -v;
  if (overflow || v > std::numeric_limits<std::int32_t>::max() ||
      v < std::numeric_limits<std::int32_t>::min())
    return 0;
  value = static_cast<std::int32_t>(v);
  return i;
}

std::size_t scanDouble(std::string_view text, double& value) {
  const std::size_t length = scanRealNumber(text);
  if (length == 0) return 0;
  std::string_view number = text.substr(0, length);
  bool negative = false;
  // The number grammar takes no leading plus, so the sign is read here.
  if (number[0] == '+' || number[0] == '-') {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  double magnitude = 0.0;
  if (startsWithWord(number, "nan")) {
    magnitude = std::numeric_limits<double>::quiet_NaN();
  } else if (startsWithWord(number, "inf")) {
    magnitude = std::numeric_limits<double>::infinity();
  } else {
    // Too large gives infinity and too small zero.
    if (::model::scanNumber(number, magnitude).error == std::errc::result_out_of_range)
      magnitude = ::model::belowRange(number) ? 0.0 : std::numeric_limits<double>::infinity();
  }
  value = negative ? -magnitude : magnitude;
  return length;
}

template <class Scan, class T>
bool parseWhole(std::string_view text, T* out, Scan scan) {
  T value{};
  const std::size_t used = scan(text, value);
  if (used == 0) return false;
  if (out) *out = value;
  // Text after the number fails the parse, though the number read is passed out.
  return used == text.size();
}

// Blanks around the number are allowed, as padded fixed-width fields have them; any other
// text after it fails.
template <class Scan, class T>
bool parseSpaced(std::string_view text, T* out, Scan scan) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  T value{};
  const std::size_t used = scan(text.substr(i), value);
  if (used == 0) return false;
  if (out) *out = value;
  i += used;
  while (i < text.size() && isSpace(text[i])) ++i;
  return i == text.size();
}

std::string_view view(const char* first, const char* last) {
  return {first, static_cast<std::size_t>(last - first)};
}
std::string_view view(std::string::const_iterator first, std::string::const_iterator last) {
  return {&*first, static_cast<std::size_t>(last - first)};
}

}  // namespace

std::size_t scanRealNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::string_view rest = text.substr(i);
  if (startsWithWord(rest, "nan")) return i + 3;
  // "infinity" before "inf", so the longer word is taken whole.
  if (startsWithWord(rest, "infinity")) return i + 8;
  if (startsWithWord(rest, "inf")) return i + 3;
  const std::size_t intStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  bool digits = i > intStart;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    digits = digits || i > fracStart;
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t expStart = j;
    while (j < text.size() && isDigit(text[j])) ++j;
    // An exponent mark without digits makes the whole number fail.
    if (j == expStart) return 0;
    i = j;
  }
  return i;
}

bool safeGetline(std::istream& in, std::string& line) {
  return ::model::StreamLine(in, line);
}

bool parseInt(const std::string& text, std::int32_t* out) {
  return parseWhole<decltype(&scanInt), std::int32_t>(text, out, &scanInt);
}
bool parseDouble(const std::string& text, double* out) {
  return parseWhole<decltype(&scanDouble), double>(text, out, &scanDouble);
}
bool parseIntToken(const char* first, const char* last, std::int32_t* out) {
  return parseSpaced<decltype(&scanInt), std::int32_t>(view(first, last), out, &scanInt);
}
bool parseDoubleToken(const char* first, const char* last, double* out) {
  return parseSpaced<decltype(&scanDouble), double>(view(first, last), out, &scanDouble);
}
bool parseIntField(std::string::const_iterator first, std::string::const_iterator last,
                   std::int32_t* out) {
  // Checked first: view() dereferences `first`, which an empty range may not allow.
  if (first == last) return false;
  return parseSpaced<decltype(&scanInt), std::int32_t>(view(first, last), out, &scanInt);
}
bool parseDoubleField(std::string::const_iterator first, std::string::const_iterator last,
                      double* out) {
  if (first == last) return false;
  return parseSpaced<decltype(&scanDouble), double>(view(first, last), out, &scanDouble);
}

// Blanks and tabs only; trimWhiteSpace below also takes line ends.
std::string trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::string trimWhiteSpace(const std::string& text) {
  constexpr const char* kWhiteSpace = " \t\n\v\f\r";
  const auto begin = text.find_first_not_of(kWhiteSpace);
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(kWhiteSpace);
  return text.substr(begin, end - begin + 1);
}

// With the quote among the separators, quotes split tokens and never group them.
StringTokenizer::StringTokenizer(const std::string& text, const std::string& separatorSet)
    : separators(separatorSet), quoteIsSeparator(separatorSet.find('"') != std::string::npos) {
  auto isSeparator = [&](char c) { return separators.find(c) != std::string::npos; };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '"') {
      if (!quoteIsSeparator) inQuotes = !inQuotes;
      ++i;
      continue;
    }
    if (!inQuotes && isSeparator(c)) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < n && text[i] != '"' && (inQuotes || !isSeparator(text[i]))) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
    if (i >= n) break;
    // The stopping character: a quote toggles the quoted state, a separator is skipped.
    if (text[i] == '"' && !quoteIsSeparator) inQuotes = !inQuotes;
    ++i;
  }
}

// Past the last token the empty one, so a short line reads as blank fields.
const std::string& StringTokenizer::nextToken() {
  if (position < static_cast<std::int32_t>(tokens.size())) return tokens[position++];
  return emptyToken;
}

}  // namespace conformer::model
