// The fields of a line separated by runs of blanks (and, when asked, commas), as views.
// Blanks are those of isspace in the C locale: a CR left at a line's end is no part of a field.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace model {

// Per byte whether it separates fields: [0] blanks only, [1] blanks and commas.
inline constexpr auto kFieldSeparators = [] {
  std::array<std::array<bool, 256>, 2> table{};
  for (const unsigned char c : {' ', '\t', '\r', '\n', '\f', '\v'})
    table[0][c] = table[1][c] = true;
  table[1][static_cast<unsigned char>(',')] = true;
  return table;
}();

// The fields into `out`, which is cleared first: a reader splitting every line of a large file
// keeps one list and so allocates nothing per line.
inline void splitFieldViews(std::string_view s, std::vector<std::string_view>& out,
                            bool commas = false) {
  const std::array<bool, 256>& separator = kFieldSeparators[commas ? 1 : 0];
  const auto separates = [&separator](char c) { return separator[static_cast<unsigned char>(c)]; };
  out.clear();
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p != end) {
    while (p != end && separates(*p)) ++p;
    const char* const begin = p;
    while (p != end && !separates(*p)) ++p;
    if (p != begin) out.emplace_back(begin, static_cast<std::size_t>(p - begin));
  }
}

inline std::vector<std::string_view> splitFieldViews(std::string_view s, bool commas = false) {
  std::vector<std::string_view> out;
  splitFieldViews(s, out, commas);
  return out;
}

}  // namespace model
