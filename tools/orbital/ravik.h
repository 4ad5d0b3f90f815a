// ravik, the paired-interacting-orbital analysis: its driver over the steps of the analysis
// and its usage text.
#pragma once

#include <filesystem>
#include <string>

namespace orbital {

// Runs the analysis in `folder`: reads pio.inp and the extractor files there, writes
// pio.out, pio.fraga and pio.fragb. Returns the exit status (see RavikExit); a failed run
// leaves no pio.fraga or pio.fragb behind. Run-time errors are thrown (see
// grid::runConsoleTool); the pairing's stop comes out as grid::StopRequest with
// RavikExit::PairingStopped and the text "STOP 300".
int runRavik(const std::filesystem::path& folder);

// The text shown for "ravik --help" and for any other argument.
std::string ravikUsage();

}  // namespace orbital
