// welvish: reads an orbital grid file of the old layout (for013), transforms every orbital
// by the file's inverse matrix and writes the MO-plot inputs for008 (for008beta), for009,
// for010 and the orbital list mo_preplot1.txt.
#pragma once

#include <cstdio>
#include <filesystem>

namespace grid {

// Runs in `folder`; diagnostics go to `out`. Returns the exit code; run-time errors are
// thrown (see runConsoleTool).
int runWelvish(const std::filesystem::path& folder, std::FILE* out);

// Valence electrons of an element by atomic number; 0 outside 1 to 86.
int valenceElectrons(long long atomicNumber);

}  // namespace grid
