// Splitting a line of a peer's output into its fields, for the tests that read them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace conformer::formats::testing {

// A separator at the end gives a last, empty field.
inline std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

}  // namespace conformer::formats::testing
