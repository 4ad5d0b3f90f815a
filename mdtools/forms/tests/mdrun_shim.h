// The LD_PRELOAD shim that lets the installed gmx mdrun start on virtual CPUs that hide the
// rdtscp flag although they run the instruction: a no-op for its hardware report.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/run_captured.h"

namespace mdtools::testing {

inline bool cpuShowsRdtscp() {
  std::ifstream cpu("/proc/cpuinfo");
  std::string word;
  while (cpu >> word)
    if (word == "rdtscp") return true;
  return false;
}

// Builds the shim into the folder when this CPU needs it: its path, or empty when mdrun runs
// without one. `error` gets the compiler's output when the build fails.
inline std::string buildMdrunShim(const std::filesystem::path& dir, std::string& error) {
  if (cpuShowsRdtscp()) return {};
  std::ofstream(dir / "skiphw.cpp")
      << "#include <cstdio>\nnamespace gmx { class MDLogger; }\nstruct gmx_hw_info_t;\n"
         "void gmx_print_detected_hardware(FILE*, bool, const gmx::MDLogger&,\n"
         "                                 const gmx_hw_info_t*) {}\n";
  const platform::CapturedRun b = platform::runCaptured(
      "/usr/bin/c++", {"-shared", "-fPIC", "-O2", "skiphw.cpp", "-o", "libskiphw.so"}, {}, dir);
  if (b.exitCode != 0) {
    error = "shim: " + b.err;
    return {};
  }
  return (dir / "libskiphw.so").string();
}

// mdrun's own reason when it stops on a processor it was not built for (the rdtscp check, which
// the shim gets past where it can), from its output; else empty.
inline std::string mdrunRefusal(const std::string& output) {
  const std::size_t at = output.find("rdtscp CPU instruction");
  if (at == std::string::npos) return {};
  // The paragraph GROMACS prints it in, from its blank line to the next.
  const std::size_t blank = output.rfind("\n\n", at);
  const std::size_t begin = blank == std::string::npos ? 0 : blank + 2;
  const std::size_t end = output.find("\n\n", at);
  std::string reason = output.substr(begin, end == std::string::npos ? end : end - begin);
  for (char& c : reason)
    if (c == '\n') c = ' ';
  return "gmx mdrun cannot run on this processor: " + reason;
}

}  // namespace mdtools::testing
