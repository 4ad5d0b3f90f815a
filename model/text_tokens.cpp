#include "model/text_tokens.h"

#include <algorithm>
#include <stdexcept>

#include "model/run_time_text.h"

namespace model {

namespace {

// SplitTokens never gives more than this many tokens, whatever bound the caller asks.
constexpr int kMaxSplitTokens = 30;

// Token before p, rest after the separator of length sepLength; npos takes the whole text.
void cutAt(std::string& text, std::string& token, std::size_t p, std::size_t sepLength) {
  if (p == std::string::npos) {
    token = text;
    text.clear();
  } else {
    token = text.substr(0, p);
    text.erase(0, p + sepLength);
  }
}

void cutAtFirstOf(std::string& text, std::string& token, const char* separators) {
  cutAt(text, token, text.find_first_of(separators), 1);
}

void dropLeadingComma(std::string& s) {
  if (!s.empty() && s.front() == ',') s.erase(0, 1);
}

void dropTrailingComma(std::string& s, TrailingComma rule) {
  if (s.empty() || s.back() != ',') return;
  if (rule == TrailingComma::DropWhenSole &&
      (std::count(s.begin(), s.end(), ',') != 1 || s.size() == 1))
    return;
  s.pop_back();
}

void trimAndDropCommas(std::string& text, TrailingComma rule) {
  text = Trim(text);
  dropLeadingComma(text);
  dropTrailingComma(text, rule);
  // Trimmed again: the dropped comma may have stood beside blanks.
  text = Trim(text);
}

}  // namespace

void CutToken(std::string& text, std::string& token, TrailingComma trailing) {
  trimAndDropCommas(text, trailing);
  // The next call trims and drops a leading comma, so "a , b" gives two tokens, not an
  // empty one between them.
  cutAtFirstOf(text, token, " ,");
}

void CutTokenComma(std::string& text, std::string& token) {
  trimAndDropCommas(text, TrailingComma::Drop);
  cutAtFirstOf(text, token, ",");
}

void CutTokenByEx(std::string& text, std::string& token, const std::string& separator,
                  int& position) {
  text = Trim(text);
  const auto p = separator.empty() ? std::string::npos : text.find(separator);
  position = p == std::string::npos ? 0 : static_cast<int>(p) + 1;
  cutAt(text, token, p, separator.size());
}

void CutTokenBy(std::string& text, std::string& token, const std::string& separator) {
  int position = 0;
  CutTokenByEx(text, token, separator, position);
}

void CutTokenBlank(std::string& text, std::string& token) {
  text = Trim(text);
  cutAtFirstOf(text, token, " ");
}

void CutQuotedToken(std::string& text, std::string& token) {
  text = TrimLeft(text);
  if (text.empty() || text.front() != '"') {
    cutAtFirstOf(text, token, " ");
    return;
  }
  text.erase(0, 1);
  cutAtFirstOf(text, token, "\"");
}

void CutLine(std::string& text, std::string& line) {
  // Only the pair ends a line here: a lone CR or LF stays inside it.
  cutAt(text, line, text.find("\r\n"), 2);
}

void CutFixedField(std::string& text, std::string& field, int width) {
  // Copy counts from 1, like the columns of a fixed-format record.
  field = Trim(Copy(text, 1, width));
  text = Copy(text, width + 1, static_cast<int>(text.size()));
}

void SplitRunTogetherField(std::string& text, std::string& field, int width) {
  const int length = static_cast<int>(field.size());
  if (width <= 0 || length <= width) return;
  // Fixed-format writers run wide numbers together ("-1.2345-6.7890"): the first piece takes the
  // odd length, so every piece after it is exactly one field wide.
  const int keep = (length % width == 0) ? width : length % width;
  text = field.substr(static_cast<std::size_t>(keep)) + " " + text;
  field.resize(static_cast<std::size_t>(keep));
}

int SplitTokens(int mode, const std::string& line, std::vector<std::string>& tokens, int& count,
                int bound) {
  if (mode < 1 || mode > 3)
    throw std::invalid_argument("SplitTokens: unknown mode " + std::to_string(mode));
  tokens.assign(static_cast<std::size_t>(std::max(bound, 0)) + 1, std::string());
  const int limit = std::min(kMaxSplitTokens, bound);
  std::string rest = line;
  count = 0;
  while (count < limit) {
    std::string token;
    if (mode == 1)
      CutTokenBlank(rest, token);
    else if (mode == 2)
      CutTokenComma(rest, token);
    else
      CutToken(rest, token);
    if (token.empty()) break;
    tokens[static_cast<std::size_t>(++count)] = token;
  }
  return count;
}

std::string WrapKeywordLine(int width, const std::string& text, const std::string& indent) {
  std::vector<std::string> words;
  int count = 0;
  // At most kMaxSplitTokens (30) words are taken: the rest of a longer line is dropped.
  SplitTokens(1, text, words, count, kMaxSplitTokens);

  std::string result;
  std::string current;  // words so far, each followed by its blank
  const auto close = [&] {
    if (!result.empty()) result += "\r\n";
    result += TrimRight(current);
    current.clear();
  };
  for (int i = 1; i <= count; ++i) {
    const std::string& word = words[static_cast<std::size_t>(i)];
    // One more for the blank behind the word.
    if (!current.empty() && static_cast<int>(current.size() + word.size() + 1) > width) close();
    if (current.empty()) {
      current = indent;
      // Continuation lines of a keyword group need a second blank; group names and $END
      // keep one.
      if (indent == " " && word.front() != '$') current += ' ';
    }
    current += word + ' ';
  }
  if (!current.empty()) close();
  return result;
}

}  // namespace model
