// ParseError: bad input in a file, naming the file and the 1-based line.
#pragma once

#include <stdexcept>
#include <string>

namespace model {

class ParseError : public std::runtime_error {
 public:
  // The message reads "<path>:<line>: <what>", with the control characters of both (text
  // from the file, a line end, an escape sequence) shown as \xHH so that a message printed to
  // a terminal cannot act on it; tabs stay.
  ParseError(const std::string& path, int line, const std::string& what)
      : std::runtime_error(escapeControls(path + ":" + std::to_string(line) + ": " + what)),
        m_path(path),
        m_line(line) {}
  // "<path>:<line>: expected <expected>, found <found>": the one form every reader uses.
  static ParseError expected(const std::string& path, int line, const std::string& expected,
                             const std::string& found) {
    return ParseError(path, line, "expected " + expected + ", found " + found);
  }

  const std::string& path() const { return m_path; }
  int line() const { return m_line; }

 private:
  static std::string escapeControls(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
      } else {
        out += c;
      }
    }
    return out;
  }

  std::string m_path;
  int m_line;
};

}  // namespace model
