// Running Gaussian: the Link 0 scan, the batch file and the run of the current input.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/qm/run_pattern.h"

namespace qm::gaussian {

// What the Link 0 lines of a keyword text give a run: the processor count (1 without a
// "%nproc" line) and the checkpoint file (".chk" added to a name without one).
struct GaussianLink0 {
  int nproc = 1;
  std::string checkpoint;
  // The message of a "%nproc" value that is not an integer, where the scan stopped (the count
  // is then 1); empty when there is none.
  std::string nprocError;
};
// Scans the Link 0 lines of `keywordText` (up to 100 lines, to the first empty one). Only the
// exact lower-case "%nproc" and "%chk" are recognised; a text whose lines name no checkpoint
// keeps `checkpoint`, the one of the scan before.
GaussianLink0 gaussianLink0(const std::string& keywordText, std::string checkpoint);

// The batch lines of a run: `gaussianFolder` the folder of the program (<G>), `programWord`
// its file name without extension (<E>: "g98" runs in the input's folder, later versions in
// the work folder), then the work folder, the checkpoint file, the input's file name and base
// name. Throws platform::UnsafeBatchNameError naming a name that cannot stand in the line.
std::vector<std::string> gaussianBatchLines(const std::string& gaussianFolder,
                                            const std::string& programWord, const RunNames& names,
                                            const std::string& checkpoint);

// What a Gaussian run came to, and the Link 0 lines it read once it got past the keyword
// dialog (for the window to keep for the next run); none when it stopped before.
struct GaussianRunStart : RunStart {
  std::optional<GaussianLink0> link0;
};

// The run pattern's Gaussian row, with the Gaussian program `gaussianPath` and the keyword
// dialog: its precheck scans the keyword text's Link 0 lines (a checkpoint not named there
// stays `checkpoint`) into `*link0`, whose count the queue's cores and whose checkpoint the
// batch lines take.
EngineRun gaussianEngineRun(const KeywordDialog& keywordDialog, const std::string& checkpoint,
                            std::shared_ptr<std::optional<GaussianLink0>> link0,
                            const std::string& gaussianPath);

// Starts Gaussian on the input at `path` (the menu's "Start Gaussian"), the host's GaussianPath
// as the program; `checkpoint` is the one the last scan of the Link 0 lines left.
GaussianRunStart StartGaussian(const std::string& path, const RunHost& host,
                               const KeywordDialog& keywordDialog,
                               const std::string& checkpoint = {});

}  // namespace qm::gaussian
