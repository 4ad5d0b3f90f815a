// Runs a Python script under Debian's python3 (the one that sees Debian's RDKit) with the
// path of the structure file it writes and a repeat count; its standard output is what it
// measured.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/run_captured.h"

namespace bench {

inline std::string runRdkitTimer(const char* script, const std::filesystem::path& output,
                                 int repeats) {
  std::filesystem::create_directories(output.parent_path());
  const auto run = platform::runCaptured("/usr/bin/python3",
                                         {"-c", script, output.string(), std::to_string(repeats)});
  if (run.exitCode != 0) throw std::runtime_error("RDKit timer failed: " + run.err);
  return run.out;
}

}  // namespace bench
