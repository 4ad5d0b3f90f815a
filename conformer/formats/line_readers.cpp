#include "conformer/formats/line_readers.h"

#include <cctype>
#include <istream>

#include "conformer/model/text_parsing.h"

namespace conformer::formats {

using namespace conformer::model;

bool readContinuedLine(std::string& line, std::istream& in, char continuation) {
  line.clear();
  std::string piece;
  if (!safeGetline(in, piece)) return false;
  // A loop rather than the joining call on itself, so a file of many continued lines
  // cannot exhaust the stack.
  for (;;) {
    // The mark must be the last non-blank character; blanks after it are allowed.
    const auto last = piece.find_last_not_of(" \t");
    if (last == std::string::npos || piece[last] != continuation) {
      line += piece;
      return true;
    }
    line += piece.substr(0, last);
    // A continuation on the last line ends the record there.
    if (!safeGetline(in, piece)) return true;
  }
}

bool readLineBlockwise(std::string& line, std::istream& in) {
  // Reading straight from the stream buffer gives the same lines as reading blocks of
  // eight bytes and putting the surplus back, without relying on more than one put-back.
  line.clear();
  if (!in.good()) return false;
  std::streambuf* buffer = in.rdbuf();
  using Traits = std::char_traits<char>;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == Traits::eof()) {
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    if (c == '\r') {
      if (buffer->sgetc() == '\n') buffer->sbumpc();
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

bool anyLeadingLineUpper(std::istream& in, int maxLines,
                         const std::function<bool(const std::string&)>& accept) {
  if (in.fail()) return false;
  const std::streampos start = in.tellg();
  in.seekg(0);
  bool accepted = false;
  std::string line;
  for (int k = 0; k < maxLines && !accepted && safeGetline(in, line); ++k) {
    // Upper case, so the markers match however the file spells them.
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    accepted = accept(line);
  }
  in.clear();
  in.seekg(start);
  in.clear();
  return accepted;
}

}  // namespace conformer::formats
