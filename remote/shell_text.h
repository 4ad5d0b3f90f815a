// Values put into the remote shell's lines and psftp's batch lines.
#pragma once

#include <stdexcept>
#include <string>

namespace remote {

// A value the remote shell or psftp cannot be given safely; what() names the value.
class RefusedValue : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The value as one word for sh or csh (the login shell may be either): in single quotes, with
// "'" and "!" written outside them after a backslash ('\'' and '\!'), so no byte of it expands.
// A value holding a control character is refused, naming `what`; so is an empty one.
std::string ShellQuote(const std::string& value, const std::string& what);

// True for a job id of the batch systems: letters, digits and . _ - [ ] : @ only.
bool IsJobId(const std::string& text);

// A path for a psftp batch line: in double quotes with a double quote doubled. A line end
// is refused, naming `what`.
std::string PsftpQuote(const std::string& path, const std::string& what);

}  // namespace remote
