// The token readers: each cuts one token off the front of a text and leaves the rest in it.
#pragma once

#include <string>
#include <vector>

namespace model {

// How CutToken treats a comma at the end of the text.
enum class TrailingComma {
  Drop,          // one trailing "," is always dropped (the main program)
  DropWhenSole,  // only when it is the text's only comma and not its first character (viewer)
};

// Trims the text, drops one leading "," and one trailing "," (see TrailingComma), trims again
// and cuts at the first blank or ",". The token goes out, the text keeps what follows the
// separator; without a separator the whole text is the token and the text becomes empty.
// The main program's and the viewer's pieces differ on the trailing comma: one routine, the
// main program's reading by default.
void CutToken(std::string& text, std::string& token, TrailingComma trailing = TrailingComma::Drop);
// As CutToken with "," as the only separator.
void CutTokenComma(std::string& text, std::string& token);
// Trims the text and cuts at the first occurrence of `separator`; the commas are left alone
// (the reading of the pieces that use it most). Without the separator the whole text is the
// token and the text becomes empty.
void CutTokenBy(std::string& text, std::string& token, const std::string& separator);
// As CutTokenBy; `position` is the separator's 1-based place in the trimmed text, 0 when
// there was none (the token then ran to the end of the text).
void CutTokenByEx(std::string& text, std::string& token, const std::string& separator,
                  int& position);
// Trims the text and cuts at its first blank.
void CutTokenBlank(std::string& text, std::string& token);
// The job manager's twin of CutTokenBlank, the same routine.
inline void CutTokenBlank2(std::string& text, std::string& token) {
  CutTokenBlank(text, token);
}
// After trimming on the left, a token that opens with a double quote ends at the next one
// (quotes not included; an unclosed quote runs to the end). Any other token ends at a blank.
void CutQuotedToken(std::string& text, std::string& token);
// Cuts the text up to its first CR LF; without one the whole text is the line.
void CutLine(std::string& text, std::string& line);
// Cuts the first `width` characters off as a trimmed field.
void CutFixedField(std::string& text, std::string& field, int width);
// When the field is longer than width, keeps its first (length mod width, or width when that
// is 0) characters and puts the rest and a blank back in front of the text.
void SplitRunTogetherField(std::string& text, std::string& field, int width);

// Splits a line into tokens[1 ..] with CutTokenBlank (mode 1), CutTokenComma (mode 2) or
// CutToken (mode 3); stops at the first empty token, after 30 tokens, or when `bound` (the
// caller's highest index) is reached, so a longer line never overruns. tokens is resized to
// bound + 1 with entry 0 unused. Returns the count, also stored in `count`. Another mode
// throws std::invalid_argument.
int SplitTokens(int mode, const std::string& line, std::vector<std::string>& tokens, int& count,
                int bound);

// Word-wraps a keyword text to lines of at most width characters, each begun by indent and
// ended by CR LF (trailing blanks removed); with an indent of one blank, a line that does not
// begin with " $" gets one more blank in front. At most 30 words are placed, never split.
std::string WrapKeywordLine(int width, const std::string& text, const std::string& indent);

}  // namespace model
