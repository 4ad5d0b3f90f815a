// mirtolk: converts the cube file quorva_temp.cube into the phi grid file for017 and the
// MO-plot inputs for009 and for010.
#pragma once

#include <cstdio>
#include <filesystem>

namespace grid {

// Runs the conversion in `folder`; the title (or the size message) goes to `out`. Returns
// the exit code; run-time errors are thrown (see runConsoleTool).
int runMirtolk(const std::filesystem::path& folder, std::FILE* out);

}  // namespace grid
