// mirtolk: converts the cube file quorva_temp.cube into the phi grid file for017 and the
// MO-plot inputs for009 and for010.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace grid {

// Runs the conversion in `folder`; the title (or the size message) goes to `out`. Returns
// the exit code; run-time errors are thrown (see runConsoleTool).
int runMirtolk(const std::filesystem::path& folder, std::FILE* out);

// Why mirtolk left no for017 in `folder`, for a window that ran it hidden and saw only its exit
// code: the conversion repeated here, with its refusal of the file or its point limit as the
// message. Empty when the conversion now succeeds (and has written the files).
std::string mirtolkRefusal(const std::filesystem::path& folder);

}  // namespace grid
