// jorumbek: turns an orbital grid file of the new layout (quorva_new.mgf), with a header
// line per orbital and for the inverse block, into the old layout (quorva_old.mgf).
#pragma once

#include <cstdio>
#include <filesystem>

namespace grid {

// Converts in `folder`; the keyword line is echoed to `out`. Returns the exit code;
// run-time errors are thrown (see runConsoleTool).
int runJorumbek(const std::filesystem::path& folder, std::FILE* out);

}  // namespace grid
