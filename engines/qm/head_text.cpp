#include "engines/qm/head_text.h"

namespace qm {

std::string cutHeadLine(std::string& text) {
  const std::size_t end = text.find('\n');
  std::string line = text.substr(0, end);
  text.erase(0, end == std::string::npos ? text.size() : end + 1);
  // CR LF or LF ends a line; the last may have neither.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace qm
