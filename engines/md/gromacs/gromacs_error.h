// GromacsParseError: bad input in a GROMACS file, with the message the user is shown for it.
#pragma once

#include <string>

#include "model/parse_error.h"

namespace gromacs {

// what() names the file and line; summary() is the short message of the window that read it
// ("ERROR: <file> is invalid.").
class GromacsParseError : public model::ParseError {
 public:
  GromacsParseError(const std::string& path, int line, const std::string& what, std::string summary)
      : ParseError(path, line, what), m_summary(std::move(summary)) {}
  const std::string& summary() const { return m_summary; }
  // The summary, then the file and line on the next line.
  std::string message() const { return m_summary + "\r\n" + what(); }

 private:
  std::string m_summary;
};

// What a step came to: done (true), or the failure as the window shows it.
struct Outcome {
  std::string failure;
  explicit operator bool() const { return failure.empty(); }
};

}  // namespace gromacs
