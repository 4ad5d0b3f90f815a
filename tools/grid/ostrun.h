// ostrun: turns one or two phi grid files and their molecule into a VRML 2.0 scene, the
// viewer's scene file quorva_temp.gld and the status log ostrun_templog.txt, as asked by
// ostrun_prm.txt and atoms1.vrm.
#pragma once

#include <cstdio>
#include <filesystem>

namespace grid {

// Runs in `folder`; progress goes to `out`. Returns the exit code; run-time errors are
// thrown (see runConsoleTool).
int runOstrun(const std::filesystem::path& folder, std::FILE* out);

}  // namespace grid
