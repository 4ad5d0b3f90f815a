#include "ui/strings.h"

#include <stdexcept>

namespace ui {

bool sameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters fold; other bytes must match exactly, so UTF-8 names compare byte for
    // byte.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void truncateUtf8(std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  std::size_t end = maxBytes;
  // Back off to the start of the character that would be split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  text.resize(end);
}

std::string oneLine(std::string_view text) {
  static constexpr std::string_view kLineSeparator = "\u2028", kParagraphSeparator = "\u2029";
  std::string out;
  out.reserve(text.size());
  bool pendingBreak = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR LF is one line end.
      i += text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
      pendingBreak = true;
    } else if (text.substr(i, 3) == kLineSeparator || text.substr(i, 3) == kParagraphSeparator) {
      i += 3;
      pendingBreak = true;
    } else {
      if (pendingBreak && !out.empty()) out += ' ';
      pendingBreak = false;
      out += text[i++];
    }
  }
  return out;
}

Strings& Strings::operator=(const Strings& other) {
  if (this != &other) {
    m_lines = other.m_lines;
    m_changes.markAll();
    changed();
  }
  return *this;
}

void Strings::check(int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& Strings::operator[](int index) const {
  check(index);
  return m_lines[static_cast<std::size_t>(index)];
}

void Strings::Set(int index, std::string line) {
  check(index);
  m_lines[static_cast<std::size_t>(index)] = std::move(line);
  m_changes.mark(index, index);
  changed();
}

int Strings::Add(std::string line) {
  m_lines.push_back(std::move(line));
  m_changes.mark(Count() - 1, Count() - 1);
  changed();
  return Count() - 1;
}

void Strings::Insert(int index, std::string line) {
  if (index < 0 || index > Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  m_lines.insert(m_lines.begin() + index, std::move(line));
  // Every line from the insertion on has moved, so all of them count as changed.
  m_changes.mark(index, ChangedRange::kToEnd);
  changed();
}

void Strings::Delete(int index) {
  check(index);
  m_lines.erase(m_lines.begin() + index);
  m_changes.mark(index, ChangedRange::kToEnd);
  changed();
}

void Strings::Clear() {
  // Clearing an empty list is no change, so no handler runs.
  if (m_lines.empty()) return;
  m_lines.clear();
  m_changes.markAll();
  changed();
}

void Strings::Assign(const std::vector<std::string>& lines) {
  // The job list reassigns its 200 rows at every tick and a few differ: only those count.
  const std::size_t common = std::min(lines.size(), m_lines.size());
  for (std::size_t i = 0; i < common; ++i)
    if (lines[i] != m_lines[i]) m_changes.mark(static_cast<int>(i), static_cast<int>(i));
  if (lines.size() != m_lines.size())
    m_changes.mark(static_cast<int>(common), ChangedRange::kToEnd);
  m_lines = lines;
  changed();
}

int Strings::IndexOf(std::string_view line) const {
  // Case-insensitive, as TStrings.IndexOf is.
  for (int i = 0; i < Count(); ++i)
    if (sameTextAscii(m_lines[static_cast<std::size_t>(i)], line)) return i;
  return -1;
}

std::string Strings::Text() const {
  std::string out;
  for (const auto& line : m_lines) {
    out += line;
    // CRLF, the line end TStrings.Text has; SetText takes any.
    out += "\r\n";
  }
  return out;
}

void Strings::SetText(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      pending = false;
      // CR LF is one line end; a lone CR or LF is one too.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      pending = true;
    }
  }
  // A text ending in a line end has no empty line after it.
  if (pending) lines.push_back(std::move(current));
  m_lines = std::move(lines);
  m_changes.markAll();
  changed();
}

std::string Strings::CommaText() const {
  std::string out;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    // Lines are joined as they stand, without quoting.
    if (i) out += ',';
    out += m_lines[i];
  }
  return out;
}

std::string Strings::Names(int index) const {
  // A line without "=" has no name.
  const std::string& line = (*this)[index];
  auto eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

int Strings::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = m_lines[static_cast<std::size_t>(i)];
    auto eq = line.find('=');
    if (eq != std::string::npos && sameTextAscii(std::string_view(line).substr(0, eq), name))
      return i;
  }
  return -1;
}

std::string Strings::Values(std::string_view name) const {
  int i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& line = m_lines[static_cast<std::size_t>(i)];
  // The value is all after the first "=", so it may hold "=" itself.
  return line.substr(line.find('=') + 1);
}

void Strings::SetValues(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  // A new name goes at the end; a known one keeps its place.
  std::string line = std::string(name) + "=" + std::string(value);
  if (i < 0)
    Add(std::move(line));
  else
    Set(i, std::move(line));
}

void Strings::changed() {
  // Inside BeginUpdate/EndUpdate the change is told once, at the end.
  if (m_updateDepth > 0) {
    m_changePending = true;
    return;
  }
  if (onChange) onChange();
}

void Strings::EndUpdate() {
  // Only the outermost EndUpdate tells, and only when something changed meanwhile.
  if (m_updateDepth == 0 || --m_updateDepth > 0 || !m_changePending) return;
  m_changePending = false;
  changed();
}

}  // namespace ui
