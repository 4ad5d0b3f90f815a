#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <vector>

#include "model/run_time_text.h"
#include "model/stream_numbers.h"

namespace model {

// Declared for writing only in fileio/forms/process_tables.h.
NumberFormat ProgramNumberFormat;
const char& DecimalSeparator = ProgramNumberFormat.decimal;
const char& ThousandSeparator = ProgramNumberFormat.thousand;

namespace {

// value = 0.digits x 10^point; no digits means zero. The run time kept 18 significant
// digits of a value before rounding it to what a format shows, so we do the same: the
// digits come from to_chars, the rounding (half away from zero) is ours.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
};

Decimal toDecimal(double v) {
  Decimal d;
  // signbit, not v < 0: -0.0 keeps its sign until a caller drops it.
  d.negative = std::signbit(v);
  if (v == 0.0) return d;
  char buf[64];
  // 17 digits after the point plus the leading one: the 18 significant digits the run time kept.
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
  const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  const auto e = s.find('e');
  d.digits = std::string(1, s[0]) + std::string(s.substr(2, e - 2));
  int exponent = 0;
  // from_chars takes no leading '+'.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundAt(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  // Wholly below half of the last place kept: the value rounds to zero.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  // The first dropped digit decides; toDecimal has already rounded what lies beyond it.
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
      d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      // Nines all the way (9.99 to 10.0): the carry makes one more digit before the point.
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

bool isZero(const Decimal& d) {
  return d.digits.empty();
}

// Digit at position k of the digit string, '0' outside it.
char digitAt(const Decimal& d, int k) {
  return (k >= 0 && k < static_cast<int>(d.digits.size())) ? d.digits[static_cast<std::size_t>(k)]
                                                           : '0';
}

std::optional<std::string> specialText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  return std::nullopt;
}

std::string groupThousands(const std::string& digits, char separator) {
  std::string r;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    r += digits[i];
    const std::size_t left = n - 1 - i;
    // A separator after every third digit counted from the right, never at the end.
    if (left > 0 && left % 3 == 0) r += separator;
  }
  return r;
}

std::string fixedText(double v, int decimals, char point, std::optional<char> thousands) {
  if (auto s = specialText(v)) return *s;
  Decimal d = toDecimal(v);
  // Rounds at the last decimal shown; d.point counts the integer digits.
  roundAt(d, d.point + decimals);
  std::string integer;
  // digitAt pads with '0', for values such as 1e20 with few significant digits.
  for (int k = 0; k < d.point; ++k) integer += digitAt(d, k);
  if (integer.empty()) integer = "0";
  if (thousands) integer = groupThousands(integer, *thousands);
  // Rounding can leave nothing but zeros: no "-0.00".
  std::string r = (d.negative && !isZero(d)) ? "-" : "";
  r += integer;
  if (decimals > 0) {
    r += point;
    for (int j = 0; j < decimals; ++j) r += digitAt(d, d.point + j);
  }
  return r;
}

std::string exponentText(int exponent, bool alwaysSign, int minDigits) {
  std::string r;
  if (exponent < 0)
    r += '-';
  else if (alwaysSign)
    r += '+';
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  return r + digits;
}

std::string scientificText(double v, int precision, char point) {
  if (auto s = specialText(v)) return *s;
  // At most the 18 significant digits toDecimal keeps.
  precision = std::clamp(precision, 1, 18);
  Decimal d = toDecimal(v);
  roundAt(d, precision);
  std::string r = (d.negative && !isZero(d)) ? "-" : "";
  r += digitAt(d, 0);
  if (precision > 1) {
    r += point;
    for (int k = 1; k < precision; ++k) r += digitAt(d, k);
  }
  // Three exponent digits, always signed: "1.5E+003", the run time's %e look.
  return r + "E" + exponentText(isZero(d) ? 0 : d.point - 1, true, 3);
}

}  // namespace

std::int64_t Round(double value) {
  // nearbyint, not round: the default rounding mode is what takes halves to even.
  return Trunc(std::nearbyint(value));
}

std::int64_t Trunc(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 itself is not representable as int64, so both ends saturate before the cast.
  constexpr double kLimit = 9223372036854775807.0;
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::string FloatToStrGeneral(double value, int precision, char decimalPoint) {
  if (auto s = specialText(value)) return *s;
  precision = std::clamp(precision, 1, 18);
  Decimal d = toDecimal(value);
  roundAt(d, precision);
  if (isZero(d)) return "0";
  std::string r = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  // Plain notation while the decimal exponent lies between -5 and precision - 1, as the run
  // time's general format did.
  if (d.point >= -4 && d.point <= precision) {
    if (d.point <= 0) {
      r += '0';
      r += decimalPoint;
      r.append(static_cast<std::size_t>(-d.point), '0');
      r += d.digits;
    } else {
      for (int k = 0; k < std::max(n, d.point); ++k) {
        if (k == d.point) r += decimalPoint;
        r += digitAt(d, k);
      }
    }
    return r;
  }
  r += d.digits[0];
  if (n > 1) r += decimalPoint + d.digits.substr(1);
  return r + "E" + exponentText(d.point - 1, false, 1);
}

std::string FloatToStrRoundTrip(double value) {
  if (auto s = specialText(value)) return *s;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string printfFixed(double value, int decimals, int width) {
  std::string text = printfReal(value, 'f', std::clamp(decimals, 0, 50));
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string printfGeneral(double value, int precision) {
  return printfReal(value, 'g', std::clamp(precision, 1, 40));
}

std::string FloatToStrDot(double value) {
  return FloatToStrGeneral(value, 15, '.');
}
std::string FloatToStr(double value) {
  return FloatToStrGeneral(value, 15, DecimalSeparator);
}

namespace {

// One section of a FormatFloat mask, split into placeholders and literal text.
struct MaskItem {
  enum class Kind { IntDigit, Point, FracDigit, Exponent, Literal } kind;
  std::string text;  // literal text; for Exponent the letter
};

struct MaskSection {
  std::vector<MaskItem> items;
  int intCount = 0;
  int minInt = 0;
  int fracCount = 0;
  int minFrac = 0;
  bool thousands = false;
  bool hasPoint = false;
  bool scientific = false;
  bool exponentAlwaysSigned = false;
  int exponentDigits = 0;
};

std::vector<std::string> splitSections(std::string_view mask) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : mask) {
    // A ';' inside quotes is literal text, not a section break.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

MaskSection parseSection(std::string_view s) {
  MaskSection m;
  // Place of the first '0' among the integer placeholders; -1 while all are '#'.
  int firstZero = -1;
  bool inExponent = false;
  const auto literal = [&](std::string text) {
    if (!m.items.empty() && m.items.back().kind == MaskItem::Kind::Literal)
      m.items.back().text += text;
    else
      m.items.push_back({MaskItem::Kind::Literal, std::move(text)});
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const auto end = s.find(c, i + 1);
      literal(
          std::string(s.substr(i + 1, (end == std::string_view::npos ? s.size() : end) - i - 1)));
      // An unclosed quote runs to the end of the section.
      i = end == std::string_view::npos ? s.size() : end;
      continue;
    }
    if (inExponent) {
      // '0's straight after E+ or E- count exponent digits; anything else there is literal.
      if (c == '0' && m.items.back().kind == MaskItem::Kind::Exponent) {
        ++m.exponentDigits;
        continue;
      }
      literal(std::string(1, c));
      continue;
    }
    // Only "E+" or "E-" starts an exponent; an E without a sign after it is literal text.
    if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      m.scientific = true;
      m.exponentAlwaysSigned = s[i + 1] == '+';
      m.items.push_back({MaskItem::Kind::Exponent, std::string(1, c)});
      inExponent = true;
      ++i;
      continue;
    }
    if (c == '0' || c == '#') {
      if (m.hasPoint) {
        ++m.fracCount;
        // The last '0' sets how many fraction digits always show, the '#'s before it included.
        if (c == '0') m.minFrac = m.fracCount;
        m.items.push_back({MaskItem::Kind::FracDigit, {}});
      } else {
        if (c == '0' && firstZero < 0) firstZero = m.intCount;
        ++m.intCount;
        m.items.push_back({MaskItem::Kind::IntDigit, {}});
      }
    } else if (c == '.' && !m.hasPoint) {
      m.hasPoint = true;
      m.items.push_back({MaskItem::Kind::Point, {}});
    } else if (c == ',' && !m.hasPoint) {
      // A ',' anywhere before the point turns grouping on; it holds no digit itself.
      m.thousands = true;
    } else {
      // Here too a second point, and a ',' after the point.
      literal(std::string(1, c));
    }
  }
  // The digits from the first '0' rightwards are the ones always shown.
  m.minInt = firstZero < 0 ? 0 : m.intCount - firstZero;
  return m;
}

std::string applySection(const MaskSection& m, double value, bool showSign, char point,
                         char thousands) {
  // The sign is added at the end, once rounding has shown whether anything is left.
  Decimal d = toDecimal(std::fabs(value));
  std::string intDigits, fracDigits;
  int exponent = 0;
  if (m.scientific) {
    // A scientific mask keeps the mask's integer digits in front of the point and moves the
    // exponent to fit.
    const int intCount = std::max(1, m.intCount);
    roundAt(d, intCount + m.fracCount);
    exponent = isZero(d) ? 0 : d.point - intCount;
    for (int k = 0; k < intCount; ++k) intDigits += digitAt(d, k);
    for (int j = 0; j < m.fracCount; ++j) fracDigits += digitAt(d, intCount + j);
  } else {
    roundAt(d, d.point + m.fracCount);
    for (int k = 0; k < d.point; ++k) intDigits += digitAt(d, k);
    for (int j = 0; j < m.fracCount; ++j) fracDigits += digitAt(d, d.point + j);
  }
  if (static_cast<int>(intDigits.size()) < m.minInt)
    intDigits.insert(0, static_cast<std::size_t>(m.minInt) - intDigits.size(), '0');
  // Trailing zeros go, down to the mask's last '0' placeholder.
  while (static_cast<int>(fracDigits.size()) > m.minFrac && fracDigits.back() == '0')
    fracDigits.pop_back();

  std::string out;
  const int n = static_cast<int>(intDigits.size());
  const auto emitIntDigit = [&](int k) {
    out += intDigits[static_cast<std::size_t>(k)];
    const int left = n - 1 - k;
    if (m.thousands && !m.scientific && left > 0 && left % 3 == 0) out += thousands;
  };
  int intSeen = 0, fracSeen = 0;
  bool intDone = m.intCount > 0;
  for (const MaskItem& item : m.items) {
    switch (item.kind) {
      case MaskItem::Kind::IntDigit: {
        const int slot = intSeen++;
        const int offset = m.intCount - n;  // placeholders without a digit
        // Digits beyond the mask's placeholders go out with the first placeholder, so nothing is
        // lost.
        if (slot == 0)
          for (int k = 0; k < -offset; ++k) emitIntDigit(k);
        const int k = slot - offset;
        if (k >= 0 && k < n) emitIntDigit(k);
        break;
      }
      case MaskItem::Kind::Point:
        if (!intDone) {
          for (int k = 0; k < n; ++k) emitIntDigit(k);
          intDone = true;
        }
        // No point when every fraction digit was optional and dropped.
        if (!fracDigits.empty()) out += point;
        break;
      case MaskItem::Kind::FracDigit:
        if (fracSeen < static_cast<int>(fracDigits.size()))
          out += fracDigits[static_cast<std::size_t>(fracSeen)];
        ++fracSeen;
        break;
      case MaskItem::Kind::Exponent:
        out += item.text + exponentText(exponent, m.exponentAlwaysSigned, m.exponentDigits);
        break;
      case MaskItem::Kind::Literal:
        out += item.text;
        break;
    }
  }
  // A mask without integer placeholders still shows the integer digits: at the point, or else
  // at the end.
  if (!intDone) out += intDigits;
  const bool allZero = intDigits.find_first_not_of('0') == std::string::npos &&
                       fracDigits.find_first_not_of('0') == std::string::npos;
  if (showSign && value < 0 && !allZero) out.insert(0, "-");
  return out;
}

std::string formatFloatWith(std::string_view mask, double value, char point, char thousands) {
  if (auto s = specialText(value)) return *s;
  if (mask.empty()) return FloatToStrGeneral(value, 15, point);
  const std::vector<std::string> sections = splitSections(mask);
  // Sections: positive;negative;zero. An empty section falls back to the first one.
  // The negative section shows the value without its sign; the mask supplies any.
  if (value < 0 && sections.size() > 1 && !sections[1].empty())
    return applySection(parseSection(sections[1]), value, false, point, thousands);
  if (value == 0 && sections.size() > 2 && !sections[2].empty())
    return applySection(parseSection(sections[2]), value, false, point, thousands);
  // The first section keeps the value's own sign.
  return applySection(parseSection(sections[0]), value, true, point, thousands);
}

[[noreturn]] void formatError(std::string_view spec) {
  throw ConvertError("Format '" + std::string(spec) + "' invalid or incompatible with argument");
}

std::string formatWith(std::string_view format, std::initializer_list<FormatArg> args, char point) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // start keeps the '%' for the error text.
    const std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      continue;
    }
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0, precision = -1;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
      width = width * 10 + (format[i++] - '0');
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        precision = precision * 10 + (format[i++] - '0');
    }
    if (i >= format.size()) formatError(format.substr(start));
    // | 0x20 folds the type letter to lower case, so %D and %d are one.
    const char type = static_cast<char>(format[i] | 0x20);
    const std::string_view spec = format.substr(start, i - start + 1);
    if (next == args.end()) formatError(spec);
    const FormatArg& arg = *next++;
    std::string text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (arg.kind != FormatArg::Kind::Integer) formatError(spec);
        std::int64_t v = arg.integer;
        // %u and %x show a negative value as its 32-bit two's complement
        // (the run time's integers were 32-bit).
        if (type != 'd' && v < 0) v = static_cast<std::uint32_t>(v);
        char buf[32];
        const bool negative = v < 0 && type == 'd';
        // 0 - unsigned: the magnitude of the smallest int64, which has no positive int64.
        const auto magnitude =
            negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        const auto r = std::to_chars(buf, buf + sizeof buf,
                                     type == 'x' ? static_cast<std::uint64_t>(v) : magnitude,
                                     type == 'x' ? 16 : 10);
        text.assign(buf, r.ptr);
        if (type == 'x') text = UpperCase(text);
        if (precision > static_cast<int>(text.size()))
          text.insert(0, static_cast<std::size_t>(precision) - text.size(), '0');
        if (negative) text.insert(0, "-");
        break;
      }
      case 's':
        if (arg.kind != FormatArg::Kind::Text) formatError(spec);
        // A precision cuts the text to that many characters, as printf's %.Ns does.
        text = precision >= 0 ? arg.text.substr(0, static_cast<std::size_t>(precision)) : arg.text;
        break;
      case 'f':
      case 'n':
      case 'e':
      case 'g':
        if (arg.kind != FormatArg::Kind::Float) formatError(spec);
        if (type == 'f')
          text = fixedText(arg.real, precision < 0 ? 2 : precision, point, std::nullopt);
        else if (type == 'n')
          text = fixedText(arg.real, precision < 0 ? 2 : precision, point, ThousandSeparator);
        else if (type == 'e')
          text = scientificText(arg.real, precision < 0 ? 15 : precision, point);
        else
          text = FloatToStrGeneral(arg.real, precision < 0 ? 15 : precision, point);
        break;
      default:
        formatError(spec);
    }
    // The width pads but never cuts.
    if (static_cast<int>(text.size()) < width) {
      const std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

// The run time's number grammar: blanks, sign, digits with at most one point, an optional
// exponent, blanks. Returns the text rewritten for from_chars, or nothing.
std::optional<std::string> normaliseNumber(std::string_view text, char point, bool letterD) {
  const std::string s = Trim(text);
  std::string out;
  std::size_t i = 0;
  // A '+' is dropped: from_chars takes none.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  int digits = 0;
  bool seenPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      out += c;
      ++digits;
    } else if (c == point && !seenPoint) {
      out += '.';
      seenPoint = true;
    } else {
      break;
    }
  }
  // At least one digit: "." or "-" alone is no number.
  if (digits == 0) return std::nullopt;
  if (i < s.size()) {
    const char c = s[i];
    // Fortran writes 1.0D+00; only callers that read such files accept the D.
    if (!(c == 'e' || c == 'E' || (letterD && (c == 'd' || c == 'D')))) return std::nullopt;
    out += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    const std::size_t first = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') out += s[i++];
    // An exponent with no digits, or trailing text, makes the whole text no number.
    if (i == first || i != s.size()) return std::nullopt;
  }
  return out;
}

// True when the text, trimmed as Trim trims, already is what normaliseNumber would make of it:
// no '+' before it, no point but '.', no exponent letter but 'e' or 'E', and of the number
// grammar. `trimmed` is then the view to read; a reader of large files (coordinates of fifteen
// decimals) so reads each number without a text of its own.
bool readableInPlace(std::string_view text, char point, std::string_view& trimmed) {
  std::string_view s = text;
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  int digits = 0;
  bool seenPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == point && point == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < s.size()) {
    if (s[i] != 'e' && s[i] != 'E') return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t first = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == first || i != s.size()) return false;
  }
  trimmed = s;
  return true;
}

std::optional<double> parseFloat(std::string_view text, char point, bool letterD) {
  std::string_view number;
  std::optional<std::string> rewritten;
  if (!readableInPlace(text, point, number)) {
    rewritten = normaliseNumber(text, point, letterD);
    if (!rewritten) return std::nullopt;
    number = *rewritten;
  }
  double v = 0.0;
  const auto r =
      std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero, as the run time did; overflow is an error.
    if (belowRange(number)) return number[0] == '-' ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (r.ec != std::errc() || r.ptr != number.data() + number.size()) return std::nullopt;
  return v;
}

[[noreturn]] void floatError(std::string_view text) {
  throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

double orThrow(std::optional<double> v, std::string_view text) {
  if (!v) floatError(text);
  return *v;
}

std::optional<int> parseInt(std::string_view text) {
  // Trimmed as Trim trims (every control character and blank), as a view: no copy is made.
  std::string_view s = text;
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  const std::size_t i = (!s.empty() && s[0] == '+') ? 1 : 0;
  // A sign after "+" is no number ("+-5").
  if (i < s.size() && (s[i] == '+' || (i == 1 && s[i] == '-'))) return std::nullopt;
  long long v = 0;
  const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.size() == i) return std::nullopt;
  // Read as 64 bits, so a value past the int range is refused rather than wrapped.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(v);
}

std::optional<char> userDecimalSeparator;

char userSeparator() {
  if (!userDecimalSeparator) {
    char c = '.';
    try {
      // The environment's locale, without touching the process's global C locale.
      c = std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::runtime_error&) {
      c = '.';
    }
    userDecimalSeparator = c;
  }
  return *userDecimalSeparator;
}

}  // namespace

std::string FormatFloatDot(std::string_view mask, double value) {
  return formatFloatWith(mask, value, '.', ',');
}

std::string FormatFloat(std::string_view mask, double value) {
  return formatFloatWith(mask, value, DecimalSeparator, ThousandSeparator);
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return formatWith(format, args, DecimalSeparator);
}

std::string FormatDot(std::string_view format, std::initializer_list<FormatArg> args) {
  return formatWith(format, args, '.');
}

double StrToFloatDot(std::string_view text) {
  std::string s(text);
  // Text typed on a decimal-comma desktop is accepted too; files always use the dot.
  if (IsDecimalComma()) std::replace(s.begin(), s.end(), ',', '.');
  return orThrow(parseFloat(s, '.', true), text);
}

double StrToFloatDotDef(std::string_view text, double defaultValue) {
  try {
    return StrToFloatDot(text);
  } catch (const ConvertError&) {
    return defaultValue;
  }
}

double StrToFloatDotPlain(std::string_view text) {
  return orThrow(parseFloat(text, '.', false), text);
}

double StrToFloat(std::string_view text) {
  return orThrow(parseFloat(text, DecimalSeparator, false), text);
}

int StrToInt(std::string_view text) {
  const auto v = parseInt(text);
  if (!v) throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
  return *v;
}

int StrToIntDef(std::string_view text, int defaultValue) {
  return parseInt(text).value_or(defaultValue);
}

bool TryStrToInt(std::string_view text, int& value) {
  const auto v = parseInt(text);
  if (v) value = *v;
  return v.has_value();
}

bool TryStrToFloat(std::string_view text, double& value) {
  const auto v = parseFloat(text, DecimalSeparator, false);
  if (v) value = *v;
  return v.has_value();
}

bool TryFortranReal(std::string_view text, double& value) {
  const auto v = parseFloat(text, '.', true);
  if (v) value = *v;
  return v.has_value();
}

bool IsDecimalComma() {
  return userSeparator() != '.';
}

void setUserDecimalSeparator(char separator) {
  userDecimalSeparator = separator;
}

std::string ToDotDecimal(std::string_view text) {
  std::string s(text);
  if (IsDecimalComma()) std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

std::string ToLocaleDecimal(std::string_view text) {
  std::string s(text);
  // Only plain numbers are touched, so a list like "1,2" is never changed.
  if (IsDecimalComma() && IsDecimalNumber(s)) std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

bool IsInteger(std::string_view text) {
  return parseInt(text).has_value();
}

bool IsDecimalNumber(std::string_view text) {
  const auto s = normaliseNumber(text, '.', false);
  return s && s->find('e') == std::string::npos;
}

bool IsRealNumber(std::string_view text) {
  std::string s(text);
  if (IsDecimalComma()) std::replace(s.begin(), s.end(), ',', '.');
  return parseFloat(s, '.', true).has_value();
}

template <class T>
NumberScan scanNumber(std::string_view text, T& value) {
  const char* const first = text.data();
  const auto [end, ec] = std::from_chars(first, first + text.size(), value);
  return {static_cast<std::size_t>(end - first), ec};
}

template <class T>
std::optional<T> wholeNumber(std::string_view text) {
  T value{};
  const NumberScan n = scanNumber(text, value);
  if (!n || n.length != text.size()) return std::nullopt;
  return value;
}

bool belowRange(std::string_view number) {
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
  // Significant digits before the point, or zeros after it before the first significant one.
  long whole = 0, zeros = 0;
  bool significant = false, point = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (!point && (significant || c != '0')) {
        significant = true;
        ++whole;
      } else if (point && !significant) {
        if (c == '0')
          ++zeros;
        else
          significant = true;
      }
    } else {
      break;
    }
  }
  // All zeros: no value to be out of range.
  if (!significant) return false;
  const long power = whole > 0 ? whole - 1 : -(zeros + 1);
  long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    // Saturated: an exponent beyond a million is out of range either way.
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000L);
    if (negative) exponent = -exponent;
  }
  return power + exponent < 0;
}

bool fastDecimal(std::string_view text, double& value) {
  // Up to 15 digits the digits and the power of ten are exact doubles, so one division rounds
  // as from_chars does.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  for (; p != end && static_cast<unsigned>(*p - '0') < 10 && digits < 16; ++p, ++digits)
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  if (p != end && *p == '.')
    for (++p; p != end && static_cast<unsigned>(*p - '0') < 10 && digits + decimals < 16;
         ++p, ++decimals)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  if (p != end || digits + decimals == 0 || digits + decimals > 15) return false;
  const double magnitude = static_cast<double>(mantissa) / kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

#define QV_NUMBER_SCAN(T)                                  \
  template NumberScan scanNumber<T>(std::string_view, T&); \
  template std::optional<T> wholeNumber<T>(std::string_view);
QV_NUMBER_TYPES(QV_NUMBER_SCAN)
#undef QV_NUMBER_SCAN

}  // namespace model
