// Runs a program to its end with given standard input and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct CapturedRun {
  int exitCode = -1;  // the program's exit code; 128 + signal when it was killed
  std::string out;    // everything it wrote to standard output
  std::string err;    // everything it wrote to standard error
};

// Starts `program` with `args` as its argument vector (no shell is involved), feeds it
// `input` on standard input and waits for it. `workDir`, when not empty, is its current
// folder. Throws std::runtime_error when the program cannot be started.
CapturedRun runCaptured(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::string& input = {}, const std::filesystem::path& workDir = {});

}  // namespace platform
