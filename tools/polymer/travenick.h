// Travenick: relaxes a packed polymer cell through a loop of LAMMPS runs, bringing the
// atoms back in step by step around the backbone.
#pragma once

#include <string>
#include <vector>

#include "tools/polymer/console.h"

namespace polymer {

// Runs `command` through the POSIX shell in the current folder with `inputFile` as its
// standard input; its output goes to ours. True when it ran and ended with exit status 0.
[[nodiscard]] bool runWithInput(const std::string& command, const std::string& inputFile);

// The whole program: `args` is the command line with the program's path first. Returns the
// exit code: 0 converged and written, 1 usage, a failed step or a library fault, 2 input
// file, 3 not converged (the result is written beside `repositionfile`, see the report).
int runTravenick(const std::vector<std::string>& args,
                 const Console& console = Console::standard());

}  // namespace polymer
