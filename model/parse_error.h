// ParseError: bad input in a file, naming the file and the 1-based line.
#pragma once

#include <stdexcept>
#include <string>

namespace model {

class ParseError : public std::runtime_error {
 public:
  // The message reads "<path>:<line>: <what>".
  ParseError(const std::string& path, int line, const std::string& what)
      : std::runtime_error(path + ":" + std::to_string(line) + ": " + what),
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
  std::string m_path;
  int m_line;
};

}  // namespace model
