// Small text helpers of the platform layer: ASCII case folding and PATH lists.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline char lowerChar(char c) {
  return char(std::tolower((unsigned char)c));
}

inline std::string lowerCase(std::string text) {
  for (auto& c : text) c = lowerChar(c);
  return text;
}

inline bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerChar(x) == lowerChar(y);
         });
}

inline bool endsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && equalNoCase(text.substr(text.size() - tail.size()), tail);
}

// The folders of a ':'-separated list such as PATH. Empty entries are left out: they would
// mean the current folder, which must never supply programs.
inline std::vector<std::filesystem::path> splitSearchPath(std::string_view list) {
  std::vector<std::filesystem::path> folders;
  for (std::size_t start = 0; start <= list.size();) {
    auto end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start) folders.emplace_back(std::string(list.substr(start, end - start)));
    start = end + 1;
  }
  return folders;
}

}  // namespace platform
