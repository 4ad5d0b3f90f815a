// The line list of memos, list boxes, combo boxes and radio groups, telling its owner of changes.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// The rows (or lines) changed since the binding last looked: [first, last], last clipped
// to the present count by the reader. A change that moves rows marks everything after it.
struct ChangedRange {
  static constexpr int kToEnd = 0x7fffffff;
  int first = kToEnd;
  int last = -1;
  void mark(int from, int to) {
    first = std::min(first, from);
    last = std::max(last, to);
  }
  void markAll() { mark(0, kToEnd); }
  bool empty() const { return last < first; }
  // The range so far, leaving it empty.
  ChangedRange take() { return std::exchange(*this, ChangedRange{}); }
};

// Lines are UTF-8. `Text` joins with CR LF and ends with CR LF after the last line, and
// setting it splits at CR LF, LF or a lone CR, as the original run time did. `IndexOf` and
// `Values` compare without regard to ASCII case. An index out of range throws
// std::out_of_range (the original reported a list index error).
class Strings {
 public:
  Strings() = default;
  Strings(const Strings& other) : m_lines(other.m_lines) {}
  Strings& operator=(const Strings& other);

  int Count() const { return static_cast<int>(m_lines.size()); }
  const std::string& operator[](int index) const;
  void Set(int index, std::string line);
  int Add(std::string line);  // returns the new line's index
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  void Assign(const std::vector<std::string>& lines);
  int IndexOf(std::string_view line) const;  // -1 when absent

  std::string Text() const;
  void SetText(std::string_view text);
  // Commas join the lines; no quoting (the callers' items hold no commas).
  std::string CommaText() const;

  // Lines of the form "name=value".
  std::string Names(int index) const;
  std::string Values(std::string_view name) const;                // empty when no line has the name
  void SetValues(std::string_view name, std::string_view value);  // adds a line when missing
  int IndexOfName(std::string_view name) const;

  const std::vector<std::string>& lines() const { return m_lines; }

  // Between BeginUpdate and the matching EndUpdate, changes tell the owner once, at the end,
  // so filling n lines with a live window costs O(n) rather than O(n²).
  void BeginUpdate() { ++m_updateDepth; }
  void EndUpdate();
  // The lines changed since the last take (the binding rewrites only those).
  ChangedRange takeChanges() { return m_changes.take(); }

  // Called after every change; set by the owning control.
  std::function<void()> onChange;

 private:
  void changed();
  int m_updateDepth = 0;
  bool m_changePending = false;
  ChangedRange m_changes;
  void check(int index) const;
  std::vector<std::string> m_lines;
};

// ASCII-only case-insensitive comparison, as the original run time's text compare.
bool sameTextAscii(std::string_view a, std::string_view b);

// Shortens UTF-8 text to at most `maxBytes` bytes without splitting a character.
void truncateUtf8(std::string& text, std::size_t maxBytes);

// The line a one-line control holds of text pasted into it: line ends (CR LF, CR, LF and
// Unicode's line and paragraph separators) between words become one blank each, those at the
// start and end go, so that nothing pasted is lost and no line end reaches a line a form writes.
std::string oneLine(std::string_view text);

}  // namespace ui
