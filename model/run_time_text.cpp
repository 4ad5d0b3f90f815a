#include "model/run_time_text.h"

#include <algorithm>

namespace model {

namespace {
bool isTrimmed(char c) {
  // As Pascal's Trim: every control character goes, not only blanks.
  return static_cast<unsigned char>(c) <= ' ';
}
char upper(char c) {
  // ASCII only, so the bytes of UTF-8 text stay as they are.
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string Copy(std::string_view s, int index, int count) {
  const long long len = static_cast<long long>(s.size());
  // 1-based, as Pascal's Copy; an index below 1 starts at the first character.
  long long start = std::max(index, 1);
  if (start > len || count <= 0) return {};
  const long long n = std::min<long long>(count, len - start + 1);
  return std::string(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const auto p = s.find(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

void Delete(std::string& s, int index, int count) {
  const long long len = static_cast<long long>(s.size());
  if (index < 1 || index > len || count <= 0) return;
  const long long n = std::min<long long>(count, len - index + 1);
  s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(n));
}

void Insert(std::string_view sub, std::string& s, int index) {
  // An index past the end appends, one below 1 inserts in front.
  const long long at = std::clamp<long long>(index, 1, static_cast<long long>(s.size()) + 1);
  s.insert(static_cast<std::size_t>(at - 1), sub);
}

std::string Trim(std::string_view s) {
  return TrimRight(TrimLeft(s));
}

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isTrimmed(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && isTrimmed(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), upper);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), lower);
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace model
