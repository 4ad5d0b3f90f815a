// Line reading, strict number conversion, trimming and tokenizing shared by every text
// reader of the conformer generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace conformer::model {

// Reads one line ended by LF, CR LF or CR (the end is not stored). A last line without an
// end is returned; false only when the input ends before any character, or the stream was
// not good on entry.
bool safeGetline(std::istream& in, std::string& line);

// Integer syntax: optional sign, one or more digits. Real syntax: optional sign, digits
// with an optional point and fraction (".5" and "5." are numbers, "." is not), optional
// exponent with digits; or "nan", "inf", "infinity" in any case. Numbers are converted
// locale-independently.
//
// parseInt/parseDouble: a number must start at the first character. When none does, or
// an integer does not fit in 32 bits, they return false and leave *out alone. Otherwise
// *out (when not null) receives the value, and the result is true only when the number
// used the whole text.
bool parseInt(const std::string& text, std::int32_t* out);
bool parseDouble(const std::string& text, double* out);

// Like the above on [first, last), with white space (the "C" locale's) allowed around the
// number; true only when nothing but white space follows it. The *Field forms take the
// string iterators the fixed-column readers work with.
bool parseIntToken(const char* first, const char* last, std::int32_t* out);
bool parseDoubleToken(const char* first, const char* last, double* out);
bool parseIntField(std::string::const_iterator first, std::string::const_iterator last,
                   std::int32_t* out);
bool parseDoubleField(std::string::const_iterator first, std::string::const_iterator last,
                      double* out);

// Length of the longest real-syntax number at the start of `text`, 0 when there is none.
std::size_t scanRealNumber(std::string_view text);

// Without leading and trailing blanks and tabs (other white space stays).
std::string trim(const std::string& text);
// Without the "C" locale's white space (blank, tab, LF, VT, FF, CR) at either end.
std::string trimWhiteSpace(const std::string& text);

// Splits a text at separator characters; a double-quoted stretch is one token unless the
// quote is itself a separator. Quotes are never part of a token, runs of separators give no
// empty tokens, an unclosed quote runs to the end. There is no escape character.
class StringTokenizer {
 public:
  explicit StringTokenizer(const std::string& text, const std::string& separatorSet = "\t ");

  std::vector<std::string> tokens;
  std::string separators;
  const std::string emptyToken;
  bool inQuotes = false;
  bool quoteIsSeparator = false;
  std::int32_t position = 0;

  int countTokens() const { return static_cast<int>(tokens.size()) - position; }
  // The next token, or emptyToken when none is left.
  const std::string& nextToken();
  // The token at `index` regardless of `position`, or emptyToken past the end.
  const std::string& operator[](std::size_t index) const {
    return index < tokens.size() ? tokens[index] : emptyToken;
  }
};

}  // namespace conformer::model
