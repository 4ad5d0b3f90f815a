// The Jmol hand-off: the script the plot window proposes, its file and Jmol's start.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace orbitals {

// The script lines: load the orbital file, the cutoff, the orbital (and an empty last line).
std::vector<std::string> JmolScriptLines(const std::string& orbitalFile, const std::string& iso,
                                         const std::string& orbital);
// Writes the lines (trailing empty ones left out) to `scriptFile`, each also to the debug
// log. Throws model::FileError when the file cannot be written.
void writeJmolScript(const std::string& scriptFile, const std::vector<std::string>& lines);
// Jmol on the script: the program, "-s" and the script as three words, in the program's
// folder.
platform::ProcessSpec JmolStart(const std::string& jmolProgram, const std::string& scriptFile);

}  // namespace orbitals
