// Runs a Python script under Debian's python3 (the one that sees Debian's RDKit) with the
// path of the structure file it writes and a repeat count; its standard output is what it
// measured. Further arguments follow those two.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/run_captured.h"

namespace bench {

inline std::string runRdkitTimer(const char* script, const std::filesystem::path& output,
                                 int repeats, const std::vector<std::string>& more = {}) {
  std::filesystem::create_directories(output.parent_path());
  std::vector<std::string> args = {"-c", script, output.string(), std::to_string(repeats)};
  args.insert(args.end(), more.begin(), more.end());
  const auto run = platform::runCaptured("/usr/bin/python3", args);
  if (run.exitCode != 0) throw std::runtime_error("RDKit timer failed: " + run.err);
  return run.out;
}

}  // namespace bench
