// The fields of a line separated by runs of blanks (and, when asked, commas), as views.
// Blanks are those of isspace in the C locale: a CR left at a line's end is no part of a field.
#pragma once

#include <string_view>
#include <vector>

namespace model {

inline std::vector<std::string_view> splitFieldViews(std::string_view s, bool commas = false) {
  const auto separator = [commas](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' ||
           (commas && c == ',');
  };
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && separator(s[i])) ++i;
    const std::size_t begin = i;
    while (i < s.size() && !separator(s[i])) ++i;
    if (i > begin) out.push_back(s.substr(begin, i - begin));
  }
  return out;
}

}  // namespace model
