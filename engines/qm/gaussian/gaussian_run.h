// Running Gaussian: the Link 0 scan, the batch file and the run of the current input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engines/qm/run_pattern.h"

namespace qm::gaussian {

// Written by ReadGaussianLink0: the processor count (1 without a "%nproc" line) and the
// checkpoint file ("" until a "%chk" line names one; ".chk" added to a name without one).
extern int GaussianNProc;
extern std::string GaussianChkFile;

// Scans the Link 0 lines of KeywordText (up to 100 lines, to the first empty one). Only the
// exact lower-case "%nproc" and "%chk" are recognised. Throws model::ConvertError when the
// "%nproc" value is not an integer; GaussianNProc is 1 then.
void ReadGaussianLink0();

// The batch lines of a run: `gaussianFolder` the folder of the program (<G>), `programWord`
// its file name without extension (<E>: "g98" runs in the input's folder, later versions in
// the work folder), then the work folder, the checkpoint file, the input's file name and base
// name. Throws platform::UnsafeBatchNameError naming a name that cannot stand in the line.
std::vector<std::string> gaussianBatchLines(const std::string& gaussianFolder,
                                            const std::string& programWord, const RunNames& names,
                                            const std::string& checkpoint);

// The run pattern's Gaussian row, with the Gaussian program `gaussianPath`, GaussianNProc and
// the keyword dialog.
EngineRun gaussianEngineRun(const KeywordDialog& keywordDialog, const std::string& gaussianPath);

// Starts Gaussian on the input at `path` (the menu's "Start Gaussian"), the host's GaussianPath
// as the program.
RunStart StartGaussian(const std::string& path, const RunHost& host,
                       const KeywordDialog& keywordDialog);

}  // namespace qm::gaussian
