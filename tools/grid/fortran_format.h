// Fixed-column record layouts such as "(i2,8x,3f10.6)" and free-format items: the number
// and text conversions of every console tool that speaks these layouts.
#pragma once

#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace grid {

// A layout that cannot be parsed, a value that does not suit its descriptor, or an input
// field that is not a number. The text says which.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One item written through a layout or read from one. Integers go to i, reals to f, e and d
// (an integer passed to a real descriptor is converted), texts to a. Single-precision reals
// keep their kind so that free-format output shows their own shortest digits.
class Value {
 public:
  using Storage = std::variant<long long, float, double, std::string>;

  Value() : m_value(0LL) {}
  template <std::integral T>
  Value(T v) : m_value(static_cast<long long>(v)) {}      // NOLINT(google-explicit-constructor)
  Value(float v) : m_value(v) {}                          // NOLINT(google-explicit-constructor)
  Value(double v) : m_value(v) {}                         // NOLINT(google-explicit-constructor)
  Value(std::string v) : m_value(std::move(v)) {}         // NOLINT(google-explicit-constructor)
  Value(std::string_view v) : m_value(std::string(v)) {}  // NOLINT(google-explicit-constructor)
  Value(const char* v) : m_value(std::string(v)) {}       // NOLINT(google-explicit-constructor)

  bool isInteger() const { return std::holds_alternative<long long>(m_value); }
  bool isReal() const {
    return std::holds_alternative<double>(m_value) || std::holds_alternative<float>(m_value);
  }
  bool isText() const { return std::holds_alternative<std::string>(m_value); }

  // Throw FormatError when the item is of another kind (an integer reads as a real).
  long long integer() const;
  double real() const;
  const std::string& text() const;

  const Storage& storage() const { return m_value; }

 private:
  Storage m_value;
};

// A parsed layout. Descriptors: iW and iW.M, fW.D, eW.D, dW.D, a and aW, nX, Tn, '/',
// apostrophe or quote texts (a doubled quote stands for one), nH Hollerith texts, repeat
// counts before descriptors and bracketed groups, upper or lower case, blanks ignored
// outside texts. Items beyond the layout start a new record at the last top-level group
// (at the start when there is none).
class Layout {
 public:
  // Throws FormatError on a malformed layout.
  explicit Layout(std::string_view text);

  // The records (lines, without line ends) that writing `items` produces. Numbers are
  // right-aligned; one too wide for its columns is written as that many asterisks.
  std::vector<std::string> write(const std::vector<Value>& items) const;

  enum class Kind { Integer, Fixed, Exponent, ExponentD, Text, Skip, Tab, Slash, Literal };
  struct Descriptor {
    Kind kind;
    int width = 0;   // 0 for a and for descriptors without columns
    int digits = 0;  // D of fW.D, eW.D, dW.D; M of iW.M
    bool hasWidth = false;
    std::string literal;  // Literal text
    bool isData() const { return kind <= Kind::Text; }
  };

  // The layout with every repeat expanded, and where reversion starts again.
  const std::vector<Descriptor>& descriptors() const { return m_items; }
  std::size_t reversionStart() const { return m_reversion; }
  // Whether items can still be taken after a reversion (else more items than the layout
  // holds are an error, not an endless loop).
  bool hasData() const { return m_hasData; }

 private:
  std::vector<Descriptor> m_items;
  std::size_t m_reversion = 0;
  bool m_hasData = false;
};

// Converts one input field by the rules of its descriptor: blanks in a number are ignored,
// a blank field is 0, and a real without a decimal point gets its last `decimals` digits as
// decimals. Exponents may be written with E or D (or as a bare sign). Throws FormatError
// when the field is not a number.
long long parseIntegerField(std::string_view field);
double parseRealField(std::string_view field, int decimals);

// The kinds of free-format input items.
enum class FreeKind { Integer, Real, Text };

// Splits free-format items off `text` starting at `pos`: separated by blanks or commas, a
// text item ending at the first blank or comma unless quoted with ' or ". Returns false when
// the text holds no further item. `r*value` repeats a number.
struct FreeToken {
  std::string text;
  bool quoted = false;
  bool null = false;  // two commas in a row: an empty item
  int repeat = 1;     // the r of r*value
};
bool nextFreeToken(std::string_view text, std::size_t& pos, FreeToken& token);

// Converts a free-format token to the kind asked for; throws FormatError when it is no number.
Value convertFreeToken(const FreeToken& token, FreeKind kind);

// `s` without the blanks at its end: how a text read into a fixed-length field is used.
std::string withoutTrailingBlanks(std::string s);

// The text of one integer through iW.M (`minimumDigits` M, 0 for plain iW) and of one real
// through fW.D, appended to `out`: the same columns as Layout::write gives, for writers of
// many numbers that build their records themselves.
void appendInteger(std::string& out, long long v, int width, int minimumDigits = 0);
void appendFixed(std::string& out, double x, int width, int digits);
// The same fields written into `field`, which has room for max(width, 0) characters, all of
// them written; returns the field's end.
char* putInteger(char* field, long long v, int width, int minimumDigits = 0);
char* putFixed(char* field, double x, int width, int digits);

// A free-format output line: one blank, then the items separated by blanks. Reals are
// written with the shortest digits that read back to the same value.
std::string freeLine(const std::vector<Value>& items);

}  // namespace grid
