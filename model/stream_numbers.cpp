#include "model/stream_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "model/number_text.h"

namespace model {
namespace {

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Skips the white space that stream extraction skips and an explicit "+", which from_chars
// does not take, and checks that a digit or a point follows the sign: from_chars would
// read the words inf and nan, which stream extraction does not.
std::string_view numberStart(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  text.remove_prefix(i);
  const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (text.size() <= sign) return {};
  const char first = text[sign];
  if (!(first >= '0' && first <= '9') && first != '.') return {};
  if (text[0] == '+') text.remove_prefix(1);
  return text;
}

template <typename T>
std::optional<T> leading(std::string_view text) {
  const std::string_view number = numberStart(text);
  if (number.empty()) return std::nullopt;
  T value{};
  if (!scanNumber(number, value)) return std::nullopt;
  return value;
}

// printf's "%.<decimals>f" of a value of moderate size, worked out exactly in integers: the
// value is m 2^e with a 53-bit m, so value 10^decimals is m 10^decimals (below 2^73) shifted
// right by -e, and the bits shifted out say whether it rounds up, down or, exactly half way,
// to the even neighbour as printf does. False, writing nothing, outside the range this covers.
bool exactFixed(double value, int decimals, std::string& text) {
  if (decimals < 0 || decimals > 6 || !std::isfinite(value)) return false;
  const double size = std::fabs(value);
  if (size >= 2147483648.0 || (size != 0.0 && size < 0x1p-60)) return false;
  unsigned __int128 units = 0;
  if (size != 0.0) {
    int exponent = 0;
    const double fraction = std::frexp(size, &exponent);  // size = fraction 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;  // size = mantissa 2^-shift, shift from 22 to 113
    static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(mantissa) * kPowers[static_cast<std::size_t>(decimals)];
    units = scaled >> shift;
    const unsigned __int128 rest = scaled - (units << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  }
  // The digits of units, the point before the last `decimals` of them.
  char digits[40];
  std::size_t n = 0;
  auto whole = static_cast<std::uint64_t>(units);
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0 || n <= static_cast<std::size_t>(decimals));
  text.clear();
  // printf keeps the sign of a negative value that rounds to zero, and of -0.
  if (std::signbit(value)) text += '-';
  while (n > static_cast<std::size_t>(decimals)) text += digits[--n];
  if (decimals > 0) {
    text += '.';
    while (n > 0) text += digits[--n];
  }
  return true;
}

}  // namespace

std::optional<double> leadingDouble(std::string_view text) {
  return leading<double>(text);
}

std::optional<int> leadingInt(std::string_view text) {
  return leading<int>(text);
}

std::string printfReal(double value, char conversion, int precision) {
  // No precision given: printf's default of 6.
  if (precision < 0) precision = 6;
  if (conversion == 'f' || conversion == 'F') {
    std::string text;
    if (exactFixed(value, precision, text)) return text;
  }
  std::chars_format style = std::chars_format::fixed;
  if (conversion == 'e' || conversion == 'E') style = std::chars_format::scientific;
  if (conversion == 'g' || conversion == 'G') style = std::chars_format::general;
  // The conversions with a precision are specified as printf's in the C locale; only the
  // buffer size is ours to find (a fixed 1e308 needs over 300 characters). Most numbers fit
  // the buffer on the stack, and a short text then needs no allocation at all.
  std::string text;
  char shortText[128];
  const auto result =
      std::to_chars(shortText, shortText + sizeof shortText, value, style, precision);
  if (result.ec == std::errc()) {
    text.assign(shortText, result.ptr);
  } else {
    text.resize(2 * sizeof shortText);
    for (;;) {
      const auto longer =
          std::to_chars(text.data(), text.data() + text.size(), value, style, precision);
      if (longer.ec == std::errc()) {
        text.resize(static_cast<std::size_t>(longer.ptr - text.data()));
        break;
      }
      text.resize(text.size() * 2);
    }
  }
  // to_chars writes lower case; E, G and the like want the exponent letter and INF or NAN in
  // capitals, as printf gives them.
  if (conversion >= 'A' && conversion <= 'Z')
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace model
