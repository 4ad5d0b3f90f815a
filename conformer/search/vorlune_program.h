// The conformer generator's command-line program, callable from a test as from main.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace conformer::search {

// `arguments` starts with the program path as the system passed it. Reads answers from
// `in`, reports on `out` and errors on `err`; returns the exit status: 0, 1, or 2 for a command
// line it cannot take (an unknown option, an option without its value).
int runVorlune(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace conformer::search
