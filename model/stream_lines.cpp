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

}  // namespace model
