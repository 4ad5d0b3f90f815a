#include "tools/grid/fortran_format.h"

#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "model/number_text.h"

namespace grid {

long long Value::integer() const {
  if (const auto* v = std::get_if<long long>(&m_value)) return *v;
  throw FormatError("an integer item was expected");
}

double Value::real() const {
  if (const auto* v = std::get_if<double>(&m_value)) return *v;
  if (const auto* v = std::get_if<float>(&m_value)) return *v;
  if (const auto* v = std::get_if<long long>(&m_value)) return static_cast<double>(*v);
  throw FormatError("a real item was expected");
}

const std::string& Value::text() const {
  if (const auto* v = std::get_if<std::string>(&m_value)) return *v;
  throw FormatError("a text item was expected");
}

namespace {

// One parsed item before expansion: a descriptor, or a bracketed group, with its repeat count.
struct Node {
  int repeat = 1;
  bool group = false;
  Layout::Descriptor descriptor{Layout::Kind::Literal, 0, 0, false, {}};
  std::vector<Node> children;
};

class LayoutParser {
 public:
  explicit LayoutParser(std::string_view text) : m_text(text) {}

  std::vector<Node> parseTop() {
    skipBlanks();
    if (!take('(')) fail("a layout begins with '('");
    std::vector<Node> nodes = parseList();
    skipBlanks();
    if (m_pos != m_text.size()) fail("text after the closing ')'");
    return nodes;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw FormatError("layout \"" + std::string(m_text) + "\" at column " +
                      std::to_string(m_pos + 1) + ": " + what);
  }
  void skipBlanks() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) ++m_pos;
  }
  bool take(char c) {
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  char peekLower() {
    skipBlanks();
    if (m_pos >= m_text.size()) return '\0';
    return static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[m_pos])));
  }
  bool peekDigit() {
    skipBlanks();
    return m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]));
  }
  int number() {
    int value = 0;
    bool any = false;
    while (peekDigit()) {
      value = value * 10 + (m_text[m_pos++] - '0');
      any = true;
      // A guard against counts that would expand into millions of descriptors.
      if (value > 1000000) fail("number too large");
    }
    if (!any) fail("a number was expected");
    return value;
  }

  std::vector<Node> parseList() {
    std::vector<Node> nodes;
    for (;;) {
      skipBlanks();
      if (m_pos >= m_text.size()) fail("missing ')'");
      const char c = m_text[m_pos];
      if (c == ')') {
        ++m_pos;
        return nodes;
      }
      // Commas only separate: items with none between them read as well, as after a '/'.
      if (c == ',') {
        ++m_pos;
        continue;
      }
      nodes.push_back(parseItem());
    }
  }

  Node parseItem() {
    Node node;
    bool counted = false;
    if (peekDigit()) {
      node.repeat = number();
      counted = true;
    }
    const char c = peekLower();
    if (c == '\0') fail("unexpected end");
    if (c == '(') {
      ++m_pos;
      node.group = true;
      node.children = parseList();
      return node;
    }
    if (c == '\'' || c == '"') {
      if (counted) fail("a count before a text");
      node.descriptor.literal = quoted(m_text[m_pos]);
      return node;
    }
    ++m_pos;
    Layout::Descriptor& d = node.descriptor;
    switch (c) {
      case '/':
        d.kind = Layout::Kind::Slash;
        return node;
      case 'x':
        d.kind = Layout::Kind::Skip;
        // nX is one skip of n columns, not n repeats of a one-column skip.
        d.width = counted ? node.repeat : 1;
        node.repeat = 1;
        return node;
      case 'h': {
        if (!counted) fail("a count before H");
        // nH takes the next n characters as they stand, blanks and parentheses included.
        if (m_pos + node.repeat > m_text.size()) fail("H text runs past the layout");
        d.literal = std::string(m_text.substr(m_pos, node.repeat));
        m_pos += node.repeat;
        node.repeat = 1;
        return node;
      }
      case 't':
        d.kind = Layout::Kind::Tab;
        d.width = number();
        if (d.width < 1) fail("T needs a column from 1");
        return node;
      case 'i':
        d.kind = Layout::Kind::Integer;
        d.width = number();
        d.hasWidth = true;
        if (take('.')) d.digits = number();
        return node;
      case 'f':
      case 'e':
      case 'd':
        d.kind = c == 'f' ? Layout::Kind::Fixed
                          : (c == 'e' ? Layout::Kind::Exponent : Layout::Kind::ExponentD);
        d.width = number();
        d.hasWidth = true;
        skipBlanks();
        if (!take('.')) fail("a real descriptor needs W.D");
        d.digits = number();
        return node;
      case 'a':
        d.kind = Layout::Kind::Text;
        if (peekDigit()) {
          d.width = number();
          d.hasWidth = true;
        }
        return node;
      default:
        --m_pos;
        fail(std::string("unknown descriptor '") + m_text[m_pos] + "'");
    }
  }

  std::string quoted(char quote) {
    ++m_pos;
    std::string text;
    for (;;) {
      if (m_pos >= m_text.size()) fail("unterminated text");
      const char c = m_text[m_pos++];
      if (c == quote) {
        // A doubled quote inside a text is one quote, as in Fortran.
        if (m_pos < m_text.size() && m_text[m_pos] == quote) {
          text += quote;
          ++m_pos;
          continue;
        }
        return text;
      }
      text += c;
    }
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
};

// Repeats and groups are unrolled once, so writing and reading walk a flat list.
void expand(const std::vector<Node>& nodes, std::vector<Layout::Descriptor>& out) {
  for (const Node& n : nodes) {
    for (int r = 0; r < n.repeat; ++r) {
      if (n.group)
        expand(n.children, out);
      else
        out.push_back(n.descriptor);
    }
  }
}

std::string asterisks(int width) {
  return std::string(static_cast<std::size_t>(width), '*');
}

std::string rightAligned(std::string s, int width) {
  // Fortran fills a field it cannot hold with asterisks rather than widen the record.
  if (static_cast<int>(s.size()) > width) return asterisks(width);
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// Appends [begin, end) right-aligned in `width` columns, or asterisks when it is wider;
// blanks go into the buffer before `begin` as far as it reaches back to `room`.
void appendRightAligned(std::string& out, char* room, char* begin, char* end, int width) {
  const auto size = static_cast<int>(end - begin);
  if (size > width) {
    out.append(static_cast<std::size_t>(std::max(width, 0)), '*');
    return;
  }
  const int blanks = width - size;
  // Appended by pointer and length: the iterator-pair overload goes through std::string's
  // general replace, several times slower for these short fields.
  if (begin - room >= blanks) {
    std::memset(begin - blanks, ' ', static_cast<std::size_t>(blanks));
    out.append(begin - blanks, static_cast<std::size_t>(width));
    return;
  }
  out.append(static_cast<std::size_t>(blanks), ' ');
  out.append(begin, static_cast<std::size_t>(size));
}

// The digits of `magnitude` (>= 0) with `digits` decimals as to_chars writes them, rounded
// half to even, when magnitude times the power of ten is exact in a double (as it is for
// every single-precision value): then plain integers give them, much faster. False, with
// nothing written, otherwise.
constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// `magnitude` times 10^digits rounded half to even, when that product is exact in a double;
// false otherwise.
bool exactlyScaled(double magnitude, int digits, std::uint64_t& scaled) {
  static constexpr int kFiveBits[] = {0, 3, 5, 7, 10, 12, 14};  // bit length of 5^digits
  if (digits < 1 || digits > 6 || !(magnitude < 1e9)) return false;
  scaled = 0;
  // Below 1e-7 every value rounds to zero at six decimals or fewer.
  if (magnitude >= 1e-7) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1}
                                                                                    << 52;
    // The product is exact when the significand's used bits plus those of 5^digits fit in 53
    // (2^digits only shifts the exponent).
    if (53 - std::countr_zero(significand) + kFiveBits[digits] > 53) return false;
    const double exact = magnitude * kPowers[digits];
    // Below 1e15, so a signed conversion holds it, and cutting off a positive number's
    // fraction is its floor (without a library call where the processor has no rounding
    // instruction).
    const auto truncated = static_cast<std::int64_t>(exact);
    const double rest = exact - static_cast<double>(truncated);
    scaled = static_cast<std::uint64_t>(truncated);
    // Half to even, so these digits agree with what to_chars gives on the slow path.
    if (rest > 0.5 || (rest == 0.5 && (scaled & 1) != 0)) ++scaled;
  }
  return true;
}

bool fixedDigitsExactly(double magnitude, int digits, char* begin, char*& end) {
  std::uint64_t scaled = 0;
  if (!exactlyScaled(magnitude, digits, scaled)) return false;
  const auto scale = static_cast<std::uint64_t>(kPowers[digits]);
  end = std::to_chars(begin, begin + 24, scaled / scale).ptr;
  *end++ = '.';
  std::uint64_t fraction = scaled % scale;
  for (int i = digits - 1; i >= 0; --i, fraction /= 10)
    end[i] = static_cast<char>('0' + fraction % 10);
  end += digits;
  return true;
}

// Fields up to this wide are built in place, right to left, when what they hold fits.
constexpr int kShortField = 32;

// "00" to "99": digits are made two at a time, halving the divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The last two decimal digits of `value` just before `p`.
char* pairLeftOf(char* p, std::uint64_t value) {
  const std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
  p -= 2;
  p[0] = kDigitPairs[pair];
  p[1] = kDigitPairs[pair + 1];
  return p;
}

// Writes `magnitude`'s decimal digits leftwards from `p`, no further than `start`; null
// when they do not fit.
char* digitsLeftOf(char* p, const char* start, std::uint64_t magnitude) {
  for (; magnitude >= 100; magnitude /= 100) {
    if (p - start < 2) return nullptr;
    p = pairLeftOf(p, magnitude);
  }
  if (magnitude >= 10) return p - start < 2 ? nullptr : pairLeftOf(p, magnitude);
  if (p == start) return nullptr;
  *--p = static_cast<char>('0' + magnitude);
  return p;
}

// Iw of a number that fits the field, built in the `width` characters at `field`, right to
// left; false, with the field's content undefined, when it does not fit.
bool putShortInteger(char* field, long long v, int width) {
  if (width <= 0) return false;
  const unsigned long long magnitude =
      v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  char* p = digitsLeftOf(field + width, field, magnitude);
  if (p == nullptr || (v < 0 && p == field)) return false;
  if (v < 0) *--p = '-';
  std::memset(field, ' ', static_cast<std::size_t>(p - field));
  return true;
}

// Fw.d of a value whose scaled digits `scaled` are exact (see exactlyScaled), built in the
// `width` characters at `field` when the digits fit it as they stand; false, with the field's
// content undefined, when they do not, and the general path then drops the leading zero or
// writes asterisks.
bool putShortFixed(char* field, bool negative, std::uint64_t scaled, int width, int digits) {
  if (width <= 0) return false;
  char* const start = field;
  char* p = start + width;
  // A value that rounds to zero is written without its sign.
  const bool sign = negative && scaled != 0;
  if (p - start < digits + 1) return false;
  int left = digits;
  for (; left >= 2; left -= 2, scaled /= 100) p = pairLeftOf(p, scaled);
  if (left == 1) {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  *--p = '.';
  p = digitsLeftOf(p, start, scaled);
  if (p == nullptr || (sign && p == start)) return false;
  if (sign) *--p = '-';
  std::memset(start, ' ', static_cast<std::size_t>(p - start));
  return true;
}

std::string formatInteger(long long v, const Layout::Descriptor& d) {
  std::string s;
  appendInteger(s, v, d.width, d.digits);
  return s;
}

std::string nonFinite(double x, int width) {
  std::string s = std::isnan(x) ? "NaN" : (std::signbit(x) ? "-Infinity" : "Infinity");
  // Long forms that do not fit fall back to the short ones; NaN is always three characters.
  if (static_cast<int>(s.size()) > width && !std::isnan(x)) s = std::signbit(x) ? "-Inf" : "Inf";
  return rightAligned(s, width);
}

std::string formatFixed(double x, const Layout::Descriptor& d) {
  std::string s;
  appendFixed(s, x, d.width, d.digits);
  return s;
}

std::string formatExponent(double x, const Layout::Descriptor& d, char letter) {
  if (!std::isfinite(x)) return nonFinite(x, d.width);
  if (d.digits < 1 || d.digits > 60)
    throw FormatError("an exponent descriptor needs 1 to 60 decimals");
  std::string digits;
  int exponent = 0;
  const double magnitude = std::fabs(x);
  if (magnitude == 0.0) {
    digits.assign(static_cast<std::size_t>(d.digits), '0');
  } else {
    std::array<char, 128> buf{};
    // d.digits - 1 after the point gives d.digits significant digits for Fortran's 0.ddd form.
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                   std::chars_format::scientific, d.digits - 1);
    if (ec != std::errc()) return asterisks(d.width);
    const std::string_view s(buf.data(), static_cast<std::size_t>(end - buf.data()));
    const std::size_t e = s.find('e');
    for (std::size_t i = 0; i < e; ++i)
      if (s[i] != '.') digits += s[i];
    int written = 0;
    std::string_view from = s.substr(e + 1);
    if (from.front() == '+') from.remove_prefix(1);
    (void)model::scanNumber(from, written);
    // to_chars writes d.ddd × 10^n; Fortran writes 0.dddd × 10^(n+1).
    exponent = written + 1;
  }
  std::string expText;
  const int absExp = std::abs(exponent);
  const char sign = exponent < 0 ? '-' : '+';
  if (absExp <= 99) {
    expText = {letter, sign, static_cast<char>('0' + absExp / 10),
               static_cast<char>('0' + absExp % 10)};
  } else if (absExp <= 999) {
    // Three exponent digits take the place of the letter.
    expText = {sign, static_cast<char>('0' + absExp / 100),
               static_cast<char>('0' + absExp / 10 % 10), static_cast<char>('0' + absExp % 10)};
  } else {
    return asterisks(d.width);
  }
  const bool negative = std::signbit(x) && magnitude != 0.0;
  std::string s = std::string(negative ? "-" : "") + "0." + digits + expText;
  // When the field is one short, the leading 0 goes.
  if (static_cast<int>(s.size()) > d.width) s.erase(negative ? 1 : 0, 1);
  return rightAligned(s, d.width);
}

std::string formatText(const std::string& text, const Layout::Descriptor& d) {
  if (!d.hasWidth) return text;
  // Text wider than the field keeps its left part; narrower text is padded on the left, as
  // Fortran's Aw does.
  if (static_cast<int>(text.size()) >= d.width)
    return text.substr(0, static_cast<std::size_t>(d.width));
  return std::string(static_cast<std::size_t>(d.width) - text.size(), ' ') + text;
}

std::string formatItem(const Value& v, const Layout::Descriptor& d) {
  switch (d.kind) {
    case Layout::Kind::Integer:
      return formatInteger(v.integer(), d);
    case Layout::Kind::Fixed:
      return formatFixed(v.real(), d);
    case Layout::Kind::Exponent:
      return formatExponent(v.real(), d, 'E');
    case Layout::Kind::ExponentD:
      return formatExponent(v.real(), d, 'D');
    default:
      return formatText(v.text(), d);
  }
}

// One output record with a column cursor, so that T can move back and forth.
class RecordBuilder {
 public:
  void put(const std::string& s) {
    // Text goes over what stands at the cursor, so a T back to earlier columns overwrites them.
    if (m_cursor > m_line.size()) m_line.append(m_cursor - m_line.size(), ' ');
    m_line.replace(m_cursor, std::min(s.size(), m_line.size() - m_cursor), s);
    m_cursor += s.size();
  }
  void skip(std::size_t n) { put(std::string(n, ' ')); }
  void tab(std::size_t column) {
    // T counts columns from 1.
    m_cursor = column - 1;
    if (m_cursor > m_line.size()) m_line.append(m_cursor - m_line.size(), ' ');
  }
  std::string take() {
    std::string s = std::move(m_line);
    m_line.clear();
    m_cursor = 0;
    return s;
  }

 private:
  std::string m_line;
  std::size_t m_cursor = 0;
};

std::string withoutBlanks(std::string_view field) {
  std::string s;
  s.reserve(field.size());
  for (char c : field)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
  return s;
}

[[noreturn]] void notANumber(std::string_view field) {
  throw FormatError("\"" + std::string(field) + "\" is not a number");
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Iw.m by the general path: leading zeros, fields too narrow, any width.
void appendAnyInteger(std::string& out, long long v, int width, int minimumDigits) {
  const unsigned long long magnitude =
      v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::array<char, 128> buf;
  // Leaves 96 characters in front of the digits for zeros, a sign and blanks, so most numbers align
  // without a copy.
  char* const digitsAt = buf.data() + 96;
  char* const end = std::to_chars(digitsAt, buf.data() + buf.size(), magnitude).ptr;
  const int shortBy = minimumDigits - static_cast<int>(end - digitsAt);
  // Past the buffer's room in front, build the zeros in a string instead.
  if (shortBy > 60) {
    std::string s(static_cast<std::size_t>(shortBy), '0');
    s.insert(s.begin(), v < 0 ? 1 : 0, '-');
    s.append(digitsAt, end);
    appendRightAligned(out, s.data(), s.data(), s.data() + s.size(), width);
    return;
  }
  char* begin = digitsAt;
  for (int i = 0; i < shortBy; ++i) *--begin = '0';
  if (v < 0) *--begin = '-';
  appendRightAligned(out, buf.data(), begin, end, width);
}

// Fw.d by the general path: digits that plain integers cannot give, fields too narrow.
void appendAnyFixed(std::string& out, double x, int width, int digits) {
  if (!std::isfinite(x)) {
    out += nonFinite(x, width);
    return;
  }
  if (digits > 60) throw FormatError("too many decimals");
  const double magnitude = std::fabs(x);
  if (magnitude >= 1e300) {
    out.append(static_cast<std::size_t>(std::max(width, 0)), '*');
    return;
  }
  // Room for blanks and a sign before the digits and a point after them.
  constexpr std::size_t kRoom = 64;
  std::array<char, kRoom + 400> buf;
  char* begin = buf.data() + kRoom;
  char* end = begin;
  if (!fixedDigitsExactly(magnitude, digits, begin, end)) {
    const auto written = std::to_chars(begin, buf.data() + buf.size() - 1, magnitude,
                                       std::chars_format::fixed, digits);
    if (written.ec != std::errc()) {
      out.append(static_cast<std::size_t>(std::max(width, 0)), '*');
      return;
    }
    end = written.ptr;
    // Fortran writes "3." for F5.0: the point always shows.
    if (digits == 0) *end++ = '.';
  }
  bool zero = true;
  for (const char* c = begin; c != end; ++c)
    if (*c >= '1' && *c <= '9') zero = false;
  // A value that rounds to zero is written without its sign.
  const bool negative = std::signbit(x) && !zero;
  if (negative) *--begin = '-';
  if (end - begin > width) {
    // Too wide: the leading zero of "0." goes first.
    char* const lead = begin + (negative ? 1 : 0);
    if (end - lead > 1 && lead[0] == '0' && lead[1] == '.') {
      if (negative) lead[0] = '-';
      ++begin;
    }
  }
  appendRightAligned(out, buf.data(), begin, end, width);
}

}  // namespace

// Most numbers need no leading zeros and fit their field: then it is built in place.
void appendInteger(std::string& out, long long v, int width, int minimumDigits) {
  std::array<char, kShortField> field;
  if (minimumDigits <= 1 && width <= kShortField && putShortInteger(field.data(), v, width)) {
    out.append(field.data(), static_cast<std::size_t>(width));
    return;
  }
  appendAnyInteger(out, v, width, minimumDigits);
}

char* putInteger(char* field, long long v, int width, int minimumDigits) {
  if (minimumDigits <= 1 && putShortInteger(field, v, width)) return field + width;
  std::string text;
  appendAnyInteger(text, v, width, minimumDigits);
  return std::copy(text.begin(), text.end(), field);
}

void appendFixed(std::string& out, double x, int width, int digits) {
  std::array<char, kShortField> field;
  std::uint64_t scaled = 0;
  if (width <= kShortField && exactlyScaled(std::fabs(x), digits, scaled) &&
      putShortFixed(field.data(), std::signbit(x), scaled, width, digits)) {
    out.append(field.data(), static_cast<std::size_t>(width));
    return;
  }
  appendAnyFixed(out, x, width, digits);
}

char* putFixed(char* field, double x, int width, int digits) {
  std::uint64_t scaled = 0;
  if (exactlyScaled(std::fabs(x), digits, scaled) &&
      putShortFixed(field, std::signbit(x), scaled, width, digits))
    return field + width;
  std::string text;
  appendAnyFixed(text, x, width, digits);
  return std::copy(text.begin(), text.end(), field);
}

Layout::Layout(std::string_view text) {
  LayoutParser parser(text);
  const std::vector<Node> nodes = parser.parseTop();
  for (const Node& n : nodes) {
    // Reversion restarts at the last top-level group, or at the start when there is none.
    if (n.group) m_reversion = m_items.size();
    std::vector<Node> one{n};
    expand(one, m_items);
  }
  // Only what reversion reads again counts: a layout whose data all lie before its last
  // group cannot take further items.
  for (std::size_t i = m_reversion; i < m_items.size(); ++i)
    if (m_items[i].isData()) m_hasData = true;
}

std::vector<std::string> Layout::write(const std::vector<Value>& items) const {
  std::vector<std::string> records;
  RecordBuilder line;
  std::size_t next = 0;
  std::size_t pos = 0;
  for (;;) {
    if (pos == m_items.size()) {
      // A layout ending before the items run out starts a new record and reads again from the
      // reversion point.
      if (next == items.size()) break;
      if (!m_hasData) throw FormatError("more items than the layout can take");
      records.push_back(line.take());
      pos = m_reversion;
      continue;
    }
    const Descriptor& d = m_items[pos];
    if (d.isData()) {
      // Writing ends at the first data descriptor without an item, so the texts before it show.
      if (next == items.size()) break;
      line.put(formatItem(items[next++], d));
    } else if (d.kind == Kind::Slash) {
      records.push_back(line.take());
    } else if (d.kind == Kind::Skip) {
      line.skip(static_cast<std::size_t>(d.width));
    } else if (d.kind == Kind::Tab) {
      line.tab(static_cast<std::size_t>(d.width));
    } else {
      line.put(d.literal);
    }
    ++pos;
  }
  records.push_back(line.take());
  return records;
}

long long parseIntegerField(std::string_view field) {
  const std::string s = withoutBlanks(field);
  // A blank field reads as zero, as Fortran's BN mode does.
  if (s.empty()) return 0;
  std::size_t start = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (start == s.size()) notANumber(field);
  for (std::size_t i = start; i < s.size(); ++i)
    if (!isDigit(s[i])) notANumber(field);
  const std::optional<long long> value =
      model::wholeNumber<long long>(std::string_view(s).substr(s[0] == '+' ? 1 : 0));
  if (!value) notANumber(field);
  return *value;
}

namespace {

// The field as nearly every file writes one, a number with its point and perhaps an exponent
// between blanks ("  -1.51005E-10"), read where it stands: the same double as the general
// reading below, which makes a text of its digits first. Nothing for any other field (implied
// decimals, blanks or tabs inside, a D or a missing exponent letter, a value out of range),
// which the general reading then takes or refuses.
std::optional<double> plainRealField(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view t = field.substr(first, field.find_last_not_of(' ') + 1 - first);
  const bool negative = t.front() == '-';
  if (negative || t.front() == '+') t.remove_prefix(1);
  std::size_t i = 0, digits = 0;
  int fraction = 0;
  bool point = false;
  // The digits as one integer while it stays exact in a double.
  std::uint64_t mantissa = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (isDigit(c)) {
      ++digits;
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!point || digits == 0) return std::nullopt;
  int exponent = 0;
  if (i < t.size()) {
    if (t[i] != 'E' && t[i] != 'e') return std::nullopt;
    ++i;
    const bool exponentNegative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    // More than three exponent digits are the general reading's to judge; stopping at the
    // fourth keeps a long run of them from overflowing the exponent.
    for (; i < t.size() && isDigit(t[i]); ++i) {
      if (++exponentDigits > 3) return std::nullopt;
      exponent = exponent * 10 + (t[i] - '0');
    }
    if (exponentDigits == 0 || i != t.size()) return std::nullopt;
    if (exponentNegative) exponent = -exponent;
  }
  double value = 0.0;
  // Up to 15 digits the integer is exact, and so are the powers of ten to 1e22: one product
  // or quotient of two exact doubles is the correctly rounded value, as from_chars gives it.
  constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const int scale = exponent - fraction;
  if (digits <= 15 && scale >= -22 && scale <= 22) {
    const auto m = static_cast<double>(mantissa);
    value = scale < 0 ? m / kExactPowers[-scale] : m * kExactPowers[scale];
  } else {
    const std::optional<double> whole = model::wholeNumber<double>(t);
    if (!whole) return std::nullopt;
    value = *whole;
  }
  return negative ? -value : value;
}

}  // namespace

double parseRealField(std::string_view field, int decimals) {
  if (const std::optional<double> plain = plainRealField(field)) return *plain;
  const std::string s = withoutBlanks(field);
  if (s.empty()) return 0.0;
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  std::string digits;
  bool point = false;
  int fraction = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (isDigit(c)) {
      digits += c;
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) notANumber(field);
  long long exponent = 0;
  if (i < s.size()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    // Fortran writes D and Q exponents too, and omits the letter when the exponent has a sign
    // ("1.5-3").
    if (c == 'e' || c == 'd' || c == 'q') {
      ++i;
    } else if (c != '+' && c != '-') {
      notANumber(field);
    }
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    if (i < s.size()) {
      // Beyond six exponent digits no double could hold it anyway.
      if (s.size() - i > 6) notANumber(field);
      for (std::size_t k = i; k < s.size(); ++k)
        if (!isDigit(s[k])) notANumber(field);
      (void)model::scanNumber(std::string_view(s).substr(i), exponent);
    }
    if (expNegative) exponent = -exponent;
  }
  // Without a point, the layout's decimals place it: "12345" under F8.2 is 123.45.
  const long long scale = exponent - (point ? fraction : decimals);
  const std::string text = digits + "e" + std::to_string(scale);
  double value = 0.0;
  const std::errc ec = model::scanNumber(std::string_view(text), value).error;
  if (ec == std::errc::result_out_of_range) {
    // Below the smallest real it is 0; beyond the largest it is no usable number. The digits
    // and the scale share the power of ten: "1000...0" with a negative scale may still be
    // beyond.
    if (model::belowRange(text))
      value = 0.0;
    else
      throw FormatError("\"" + std::string(field) + "\" is out of range");
  } else if (ec != std::errc()) {
    notANumber(field);
  }
  return negative ? -value : value;
}

bool nextFreeToken(std::string_view text, std::size_t& pos, FreeToken& token) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (pos < text.size() && blank(text[pos])) ++pos;
  if (pos >= text.size()) return false;
  token = FreeToken{};
  // A lone comma in list-directed input is a null value.
  if (text[pos] == ',') {
    ++pos;
    token.null = true;
    return true;
  }
  if (text[pos] == '\'' || text[pos] == '"') {
    const char quote = text[pos++];
    token.quoted = true;
    while (pos < text.size()) {
      const char c = text[pos++];
      if (c == quote) {
        if (pos < text.size() && text[pos] == quote) {
          token.text += quote;
          ++pos;
          continue;
        }
        break;
      }
      token.text += c;
    }
  } else {
    while (pos < text.size() && !blank(text[pos]) && text[pos] != ',') token.text += text[pos++];
    const std::size_t star = token.text.find('*');
    // r*value is a repeat count; "r*" alone is r null values.
    // At most six digits of count; a longer prefix is no repeat and stays part of the text.
    if (star != std::string::npos && star > 0 && star < 7) {
      bool count = true;
      for (std::size_t k = 0; k < star; ++k)
        if (!isDigit(token.text[k])) count = false;
      if (count) {
        (void)model::scanNumber(std::string_view(token.text).substr(0, star), token.repeat);
        token.text.erase(0, star + 1);
        if (token.text.empty()) token.null = true;
        if (token.repeat < 1) token.repeat = 1;
      }
    }
  }
  // A value's closing comma belongs to it, so only a second comma makes a null value.
  while (pos < text.size() && blank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == ',') ++pos;
  return true;
}

Value convertFreeToken(const FreeToken& token, FreeKind kind) {
  switch (kind) {
    case FreeKind::Integer:
      if (token.null) return 0LL;
      // A list-directed integer item must not look like a real.
      if (token.quoted || token.text.find_first_of(".eEdD") != std::string::npos)
        notANumber(token.text);
      return parseIntegerField(token.text);
    case FreeKind::Real:
      if (token.null) return 0.0;
      if (token.quoted) notANumber(token.text);
      return parseRealField(token.text, 0);
    case FreeKind::Text:
    default:
      return token.null ? std::string() : token.text;
  }
}

std::string withoutTrailingBlanks(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string freeLine(const std::vector<Value>& items) {
  // List-directed output starts with a blank for the carriage-control column.
  std::string line = " ";
  bool first = true;
  for (const Value& v : items) {
    if (!first) line += ' ';
    first = false;
    std::array<char, 64> buf{};
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::string>) {
            line += x;
          } else {
            auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x);
            std::string s(buf.data(), end);
            if constexpr (!std::is_same_v<T, long long>) {
              // Reals keep a point, so reading the line back gives a real, not an integer.
              if (s.find_first_of(".ein") == std::string::npos) s += ".0";
            }
            line += s;
          }
        },
        v.storage());
  }
  return line;
}

}  // namespace grid
