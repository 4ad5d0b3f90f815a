#include "mdtools/text_lines.h"

#include <stdexcept>

#include "model/line_ends.h"

namespace mdtools {

std::vector<std::string> splitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view line : model::SplitLineViews(text)) lines.emplace_back(line);
  return lines;
}

bool readTextLines(const std::string& path, std::vector<std::string>& lines) {
  // A file that cannot be read is told by the return value; each caller shows its own message.
  try {
    lines = splitTextLines(model::ReadFileBytes(path));
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace mdtools
