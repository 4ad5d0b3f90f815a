// Small text routines: alignment, blanks, separators and the safe forms of names.
#pragma once

#include <string>
#include <string_view>

namespace model {

// 1-based place of pattern in text, 0 when absent.
int PosIn(std::string_view text, std::string_view pattern);
std::string RemoveBlanks(std::string_view text);
// Inserts the separator before the characters n + 1, 2n + 1, ... (n < 1 changes nothing).
std::string InsertEvery(std::string_view text, int n, std::string_view separator);
// Trims, cuts to the first width characters and pads with blanks on the left to width.
std::string AlignRight(std::string_view text, int width);
// Trims, cuts to the first width characters and pads with blanks on the right to width.
std::string AlignLeft(std::string_view text, int width);
// Full-width forms (U+FF01 .. U+FF5E and the ideographic space) become their ASCII
// characters; UTF-8 in and out.
std::string ToHalfWidth(std::string_view text);
// ASCII-only form of a UTF-8 name: each character outside ASCII becomes the four upper-case
// hexadecimal digits of its UTF-16 code units, blanks become "_" (the start-up reading; the
// other piece keeps blanks). An invalid byte becomes its two hex digits.
std::string ToAsciiSafeName(std::string_view text);

}  // namespace model
