// What every structure reader and writer shares: a line source that names the file and
// line in its errors, blank-separated fields, checked numbers and fixed-width number text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/file_reader.h"

namespace molfile {

class LineSource {
 public:
  explicit LineSource(const std::string& path) : m_reader(path) {}
  // The file of `input`, or its text in memory under its name.
  explicit LineSource(const model::ReadInput& input) : m_reader(input) {}
  // The next line; false at the end of the file.
  [[nodiscard]] bool next(std::string& line) {
    if (m_pushedBack) {
      m_pushedBack = false;
      line = std::move(m_pending);
      return true;
    }
    return m_reader.line_input(line);
  }
  // The next line as a view, valid until the next read.
  [[nodiscard]] bool next(std::string_view& line) {
    if (m_pushedBack) {
      m_pushedBack = false;
      m_held = std::move(m_pending);
      line = m_held;
      return true;
    }
    return m_reader.line_view(line);
  }
  // Gives the line back: the next call of next() returns it again (one line at most). A
  // reader that must stop before the line that starts the next record uses it.
  void unread(std::string line) {
    m_pending = std::move(line);
    m_pushedBack = true;
  }
  // Back to line 1.
  void rewind() {
    m_pushedBack = false;
    m_reader.FileReset();
  }
  // The next line; a ParseError ("expected <what>, found the end of the file") at the end.
  std::string require(const std::string& what);
  const std::string& path() const { return m_reader.fileName(); }
  // The number of the last line returned (0 before the first).
  int line() const { return m_reader.lineNumber() - (m_pushedBack ? 1 : 0); }
  // A ParseError at the current line.
  [[noreturn]] void fail(const std::string& expected, const std::string& found) const;

  double real(std::string_view text, const char* what) const;
  int integer(std::string_view text, const char* what) const;
  // An atom number of a file that must lie within 1 .. count.
  int atomNumber(std::string_view text, int count) const;
  // An atomic number from `lowest` (0 where a file marks ghost atoms so) to the last element.
  int elementNumber(std::string_view text, int lowest = 1) const;
  // A count or index that must lie within low .. high; the refusal names the range.
  int integerIn(std::string_view text, int low, int high, const char* what) const;

 private:
  model::TFileReader m_reader;
  std::string m_pending;
  // The line given back, while the view next() returned of it is in use.
  std::string m_held;
  bool m_pushedBack = false;
};

// The blank-separated fields of a line (tabs, CR, LF, form feeds and vertical tabs count as
// blanks); with `commas`, commas separate them too.
std::vector<std::string> splitFields(std::string_view line, bool commas = false);
// The text between columns first and last (1-based, inclusive) with blanks trimmed; empty
// when the line is shorter.
std::string column(std::string_view line, int first, int last);
// The same text as a view into the line, for readers that copy only what they keep. Inline,
// as the fixed-column readers ask it for every field of every line.
inline std::string_view columnView(std::string_view line, int first, int last) {
  const auto begin = static_cast<std::size_t>(first - 1);
  if (line.size() <= begin) return {};
  std::string_view part = line.substr(begin, static_cast<std::size_t>(last - first + 1));
  while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
  while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
  return part;
}
std::string quotedText(std::string_view text);

// The value with `decimals` decimals, "." as the point.
std::string fixed(double value, int decimals);
// Pads on the left (right) to width; a longer text is kept whole.
std::string padLeft(std::string_view text, int width);
std::string padRight(std::string_view text, int width);
// The value in exactly `width` columns for fixed-column formats; a value that does not fit
// throws std::runtime_error naming the format, rather than shifting the columns after it.
std::string columnField(double value, int width, int decimals, const char* format);
// Both at once for the usual columns.
inline std::string fixedField(double value, int width, int decimals) {
  return padLeft(fixed(value, decimals), width);
}
// The same for free-format files, whose fields are told apart by blanks: a value wider than the
// field still gets one blank before it, so it does not run into the field before.
inline std::string spacedField(double value, int width, int decimals) {
  std::string text = fixedField(value, width, decimals);
  if (text.empty() || text.front() != ' ') text.insert(text.begin(), ' ');
  return text;
}
inline std::string intField(long long value, int width) {
  return padLeft(std::to_string(value), width);
}

}  // namespace molfile
