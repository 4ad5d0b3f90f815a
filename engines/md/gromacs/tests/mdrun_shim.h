// Whether the installed gmx mdrun can run on this processor, for every test that needs it: the
// LD_PRELOAD shim that lets it start on virtual CPUs that hide the rdtscp flag although they
// run the instruction, and mdrun's own reason when it still cannot run here.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/run_captured.h"

namespace gromacs::testing {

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
  // The check mdrun stops in sits in its hardware report, reached through the PLT.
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

// mdrun's own reason when it stopped on a processor it was not built for, from its output (or
// a script's that ran it); else empty. Two ways are known: its rdtscp check, which the shim
// gets past where it can, and an instruction the processor lacks, which the kernel ends it
// for and the shell running it reports.
inline std::string mdrunRefusal(const std::string& output) {
  std::size_t at = output.find("rdtscp CPU instruction");
  if (at == std::string::npos) {
    at = output.find("Illegal instruction");
    if (at == std::string::npos) return {};
    const std::size_t begin = output.rfind('\n', at);
    const std::size_t end = output.find('\n', at);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    return "gmx mdrun cannot run on this processor: " +
           output.substr(from, end == std::string::npos ? end : end - from);
  }
  // The paragraph GROMACS prints it in, from its blank line to the next.
  const std::size_t blank = output.rfind("\n\n", at);
  const std::size_t begin = blank == std::string::npos ? 0 : blank + 2;
  const std::size_t end = output.find("\n\n", at);
  std::string reason = output.substr(begin, end == std::string::npos ? end : end - begin);
  for (char& c : reason)
    if (c == '\n') c = ' ';
  return "gmx mdrun cannot run on this processor: " + reason;
}

// The same for a run of mdrun itself, which the kernel may end with SIGILL before it prints.
inline std::string mdrunRefusal(const platform::CapturedRun& run) {
  constexpr int kIllegalInstruction = 128 + 4;
  if (run.exitCode == kIllegalInstruction)
    return "gmx mdrun cannot run on this processor: it was ended by SIGILL (an instruction this "
           "processor lacks)";
  return mdrunRefusal(run.err + "\n\n" + run.out);
}

// A Cygwin-like folder <dir>/bash_root whose bin/bash runs a run's script as Start's bash does
// on this machine: the system's bash on the PATH <dir>/tools:/usr/bin:/bin (tools holding a
// sleep that returns at once, for the failure branches' wait for a console to be read), with
// GROMACS's backups off, one OpenMP thread and the mdrun shim where this processor needs it.
// Once the script is over its status goes into `ended` (a FIFO the test made). The folder to
// set as the Cygwin path; `error` gets the shim's build failure.
inline std::filesystem::path installRunBash(const std::filesystem::path& dir,
                                            const std::filesystem::path& ended,
                                            std::string& error) {
  namespace fs = std::filesystem;
  const fs::path bin = dir / "bash_root" / "bin", tools = dir / "tools";
  fs::create_directories(bin);
  fs::create_directories(tools);
  std::ofstream(tools / "sleep") << "#!/bin/sh\n";
  const std::string shim = buildMdrunShim(dir, error);
  std::ofstream(bin / "bash") << "#!/bin/sh\n[ \"$1\" = --login ] && shift\n"
                              << "PATH='" << tools.string()
                              << ":/usr/bin:/bin' GMX_MAXBACKUP=-1 OMP_NUM_THREADS=1 "
                              << (shim.empty() ? "" : "LD_PRELOAD='" + shim + "' ")
                              << "/bin/bash -o pipefail \"$@\"\n"
                              << "echo $? > '" << ended.string() << "'\n";
  for (const fs::path& made : {bin / "bash", tools / "sleep"})
    fs::permissions(made, fs::perms::owner_all);
  return dir / "bash_root";
}

}  // namespace gromacs::testing
