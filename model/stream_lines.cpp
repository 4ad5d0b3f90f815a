#include "model/stream_lines.h"

#include <istream>

namespace model {

bool StreamLine(std::istream& in, std::string& line) {
  line.clear();
  while (in.good()) {
    const int c = in.get();
    // A last line without a line end still counts; the empty rest after a final line end does
    // not.
    if (c == std::char_traits<char>::eof()) return !line.empty();
    if (c == '\n') return true;
    // Unix, Windows (CR LF) and old Mac (CR) line ends alike.
    if (c == '\r') {
      if (in.peek() == '\n') in.get();
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  return false;
}

std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CRLF counts as one line end; CR or LF alone count as one each.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  return lines;
}

}  // namespace model
