// lommerin: copies standard input to standard output and to a log file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace text {

// Copies `in` to `out` and, when `file` is not null, to `file`, one character at a time;
// each character reaches `out` before `file`. Stops at the end of `in`; a file that refuses a
// write gets no more, while `out` still gets everything. Returns 0, or the errno of the
// file's first refused write (its close included).
int TeeStream(std::FILE* in, std::FILE* out, std::FILE* file);

// The whole program: args without the program name. Returns the exit code.
int runLommerin(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                std::FILE* err);

}  // namespace text
