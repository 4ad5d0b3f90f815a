#include "mdtools/text_lines.h"

#include <stdexcept>

#include "model/line_ends.h"

namespace mdtools {

std::vector<std::string> splitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool readTextLines(const std::string& path, std::vector<std::string>& lines) {
  try {
    lines = splitTextLines(model::ReadFileBytes(path));
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace mdtools
