#include "remote/shell_text.h"

#include <algorithm>

namespace remote {
namespace {

bool isControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

}  // namespace

std::string ShellQuote(const std::string& value, const std::string& what) {
  if (value.empty()) throw RefusedValue("The " + what + " is empty");
  // A control character could end the command (a line end) or be taken by the terminal.
  if (std::any_of(value.begin(), value.end(), isControl))
    throw RefusedValue("The " + what + " \"" + value +
                       "\" holds a control character, which the remote shell cannot be given");
  // Inside single quotes sh and csh take everything literally but the quote itself, and csh
  // still expands history at "!". Both go outside the quotes, escaped by a backslash, which
  // both shells read alike: a'b!c becomes 'a'\''b'\!'c'.
  std::string quoted = "'";
  for (const char c : value) {
    if (c == '\'')
      quoted += "'\\''";
    else if (c == '!')
      quoted += "'\\!'";
    else
      quoted += c;
  }
  return quoted + "'";
}

bool IsJobId(const std::string& text) {
  // The characters of the job ids batch systems print (1234.host, array ids like 1234[5]); a
  // word with any other is not taken for an id.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '[' || c == ']' || c == ':' || c == '@';
  });
}

std::string PsftpQuote(const std::string& path, const std::string& what) {
  // psftp reads one command a line; inside its double quotes a quote is written twice.
  if (path.find_first_of("\r\n") != std::string::npos)
    throw RefusedValue("The " + what + " holds a line end, which psftp cannot be given");
  std::string quoted = "\"";
  for (char c : path) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace remote
