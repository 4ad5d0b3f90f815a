// Test support: a program run as on a full disk, with no root and no file system of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_captured.h"

namespace platform::testing {

// Runs `program` in `workDir` with every file it writes held to `blocks` blocks of 512 bytes
// (ulimit -f) and SIGXFSZ ignored, so that a write past them fails with EFBIG ("File too
// large") as one on a full disk fails with ENOSPC. Its standard output and error reach the
// captured files through pipes, which the limit does not touch; the exit code is the program's.
inline CapturedRun runOnFullDisk(const std::filesystem::path& program,
                                 const std::vector<std::string>& args,
                                 const std::filesystem::path& workDir,
                                 const std::string& input = {}, int blocks = 1) {
  const std::string script =
      "n=$1; shift; { { ( ulimit -f \"$n\" && trap '' XFSZ && exec \"$@\" ) | cat >&3; "
      "exit ${PIPESTATUS[0]}; } 2>&1 | cat >&2; exit ${PIPESTATUS[0]}; } 3>&1";
  std::vector<std::string> words = {"-c", script, "bash", std::to_string(blocks), program.string()};
  words.insert(words.end(), args.begin(), args.end());
  return runCaptured("/bin/bash", words, input, workDir);
}

// The names in `folder` that the replacing writer gives its temporary files (".qvsave-…"):
// none may stay after a run, whatever became of it.
inline std::vector<std::string> leftoverTemporaries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".qvsave-", 0) == 0) names.push_back(name);
  }
  return names;
}

}  // namespace platform::testing
