// The PIO orbital writers bresling, cavomir, dunsabel and fosmundi: three copies of the
// composite's result file with its orbital section replaced by A's PIOs, B's PIOs and both.
#pragma once

#include <cstdio>
#include <filesystem>

#include "tools/grid/fortran_unit.h"

namespace orbital {

enum class ResultFile {
  FormattedCheckpoint,  // bresling: ab.fch
  GaussianLog,          // cavomir: ab.log
  GamessLog,            // dunsabel: ab.out
  GamessPunch           // fosmundi: ab.pun
};

// Runs in `folder`; prompts go to `out`, answers come from `answers`. Returns the exit
// code; run-time errors are thrown (see grid::runConsoleTool).
int runOrbitalWriter(ResultFile kind, const std::filesystem::path& folder, grid::InputUnit& answers,
                     std::FILE* out);

}  // namespace orbital
