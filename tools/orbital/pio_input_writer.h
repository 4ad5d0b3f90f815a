// garvenol and ilvomark: write pio.inp for fragments A and B from the orbital-space choice
// on standard input, the extractors' captures and the fragments' engine outputs.
#pragma once

#include <filesystem>

#include "tools/grid/fortran_unit.h"

namespace orbital {

enum class EngineOutput {
  Gamess,   // garvenol: a.out and b.out
  Gaussian  // ilvomark: a.log and b.log
};

// Runs in `folder` with the choice read from `answers`. Returns the exit code; run-time
// errors are thrown (see grid::runConsoleTool).
int runPioInputWriter(EngineOutput engine, const std::filesystem::path& folder,
                      grid::InputUnit& answers);

}  // namespace orbital
