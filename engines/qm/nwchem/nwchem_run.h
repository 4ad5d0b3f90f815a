// Running NWChem on the current input deck: the batch file beside the input, its work folder,
// the output through the suite's tee into "<base>.out" and the orbital vectors moved back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/qm/run_pattern.h"

namespace qm::nwchem {

// NWChem's basis library folder as the batch files name it: the folder of the program +
// "\libraries\", every backslash made a slash.
std::string basisLibraryFolder(const std::string& nwchemPath);

// The batch lines of a run. `appPath` is the program folder (with its trailing separator);
// `tee` tells whether its lommerin exists, without which the output goes to the console only.
// Throws platform::UnsafeBatchNameError naming a name that cannot stand in the line.
std::vector<std::string> nwchemBatchLines(const std::string& nwchemPath, const std::string& appPath,
                                          const RunNames& names, bool tee);

// The run pattern's NWChem row, with the NWChem program `nwchemPath` and the keyword dialog.
EngineRun nwchemEngineRun(const KeywordDialog& keywordDialog, const std::string& nwchemPath);

// Starts NWChem on the input at `path` (the menu's "Start NWChem"), the host's NWChemPath as
// the program.
RunStart StartNWChem(const std::string& path, const RunHost& host,
                     const KeywordDialog& keywordDialog);

}  // namespace qm::nwchem
