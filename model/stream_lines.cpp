#include "model/stream_lines.h"

#include <cstring>
#include <istream>
#include <streambuf>

namespace model {

namespace {

using Traits = std::char_traits<char>;

// The get area of a stream buffer, reached through the buffer's own protected members: a line
// is taken from it a run of characters at a time, not one call per character.
struct GetArea : std::streambuf {
  static char* next(std::streambuf& b) { return (b.*&GetArea::gptr)(); }
  static char* end(std::streambuf& b) { return (b.*&GetArea::egptr)(); }
  static void skip(std::streambuf& b, std::ptrdiff_t n) {
    (b.*&GetArea::gbump)(static_cast<int>(n));
  }
};

// After a CR: a LF right behind it belongs to the same line end. Looking past a final CR finds
// the end of the stream, as a peek does.
void takeLfAfterCr(std::istream& in, std::streambuf& buffer) {
  const Traits::int_type after = buffer.sgetc();
  if (Traits::eq_int_type(after, Traits::to_int_type('\n')))
    buffer.sbumpc();
  else if (Traits::eq_int_type(after, Traits::eof()))
    in.setstate(std::ios::eofbit);
}

// The first LF or CR in [from, to), or to: two library scans, which take many characters a
// step, rather than a test of each character for both.
char* firstLineEnd(char* from, char* to) {
  const auto length = static_cast<std::size_t>(to - from);
  char* stop = static_cast<char*>(std::memchr(from, '\n', length));
  if (!stop) stop = to;
  if (auto* cr = static_cast<char*>(std::memchr(from, '\r', static_cast<std::size_t>(stop - from))))
    stop = cr;
  return stop;
}

}  // namespace

bool StreamLine(std::istream& in, std::string& line) {
  line.clear();
  if (!in.good()) return false;
  // Read from the stream's buffer directly: a formatted get per character costs a sentry
  // each, several times the reading itself. The sentry once per line still flushes a tied
  // output stream before the read, as each get would.
  const std::istream::sentry ready(in, true);
  if (!ready) return false;
  std::streambuf& buffer = *in.rdbuf();
  try {
    for (;;) {
      char* const from = GetArea::next(buffer);
      char* const to = GetArea::end(buffer);
      if (from == to) {
        // A last line without a line end still counts; the empty rest after a final line end
        // does not. The stream is left at its end, failed, as a get past the end leaves it.
        if (Traits::eq_int_type(buffer.sgetc(), Traits::eof())) {
          in.setstate(std::ios::eofbit | std::ios::failbit);
          return !line.empty();
        }
        if (GetArea::next(buffer) != GetArea::end(buffer)) continue;
        // A buffer without a get area hands its characters out one at a time.
        const char c = Traits::to_char_type(buffer.sbumpc());
        if (c == '\n') return true;
        if (c == '\r') {
          takeLfAfterCr(in, buffer);
          return true;
        }
        line.push_back(c);
        continue;
      }
      // Unix, Windows (CR LF) and old Mac (CR) line ends alike.
      char* stop = firstLineEnd(from, to);
      line.append(from, stop);
      if (stop == to) {
        GetArea::skip(buffer, to - from);
        continue;
      }
      GetArea::skip(buffer, stop - from + 1);
      if (*stop == '\r') takeLfAfterCr(in, buffer);
      return true;
    }
  } catch (...) {
    // A buffer that throws leaves the stream bad, as a failed get does; a stream asked to
    // throw on that rethrows from setstate.
    in.setstate(std::ios::badbit);
    return !line.empty();
  }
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
