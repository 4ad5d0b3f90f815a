// How the console tools of the grid and orbital chains end: normal ends, numbered stops
// and run-time errors, each with its exit code and its line on standard error.
#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace grid {

// Thrown to end the program at once; open units are flushed while it unwinds. A numbered
// stop writes "STOP " and the number on standard error; `message`, when given, is written
// there as it stands instead.
class StopRequest : public std::runtime_error {
 public:
  explicit StopRequest(int code = 0, bool numbered = false, std::string message = {})
      : std::runtime_error(message.empty() ? "STOP " + std::to_string(code) : message),
        m_code(code),
        m_numbered(numbered),
        m_message(std::move(message)) {}
  int code() const { return m_code; }
  bool numbered() const { return m_numbered; }
  const std::string& message() const { return m_message; }

 private:
  int m_code;
  bool m_numbered;
  std::string m_message;
};

// Runs a tool's body and turns how it ended into an exit code: its own return value; a
// stop's code; 2 with "error: " and the diagnostic on `err` for a run-time error (a unit
// error, a bad field, any other failure, an output unit that could not put its file in place
// when it was destroyed); 1 with "error: " and the refusal when memory ran out or an input
// asked for more than the run's budget (TooLarge).
int runConsoleTool(const std::function<int()>& body, std::FILE* err);

}  // namespace grid
