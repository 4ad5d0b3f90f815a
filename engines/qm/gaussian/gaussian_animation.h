// A Gaussian output as frames of the animation window: every SCF step of an optimisation
// ("Gaussian Animation") or the converged points of a scan, IRC or modredundant run
// ("Gaussian Opt"), each frame read on demand from its orientation block.
#pragma once

#include <string>
#include <vector>

#include "fileio/text_fields.h"

namespace qm::gaussian {

struct AnimationScan {
  std::vector<std::string> labels;  // one per frame: number, energy label, ONIOM and totals
  std::vector<int> frameLines;      // the 0-based index of each frame's orientation line
  std::string result;               // the last convergence message, trimmed
};

// Scans the output (mode 0 every step, 1 converged points only). Throws model::FileError, and
// model::ParseError naming the file and line past 20000 frames.
AnimationScan scanGaussianAnimation(const std::string& path, int mode);

// Imports the output into the animation window's source (fileio::animationSource): kind
// "Gaussian Animation" (mode 0, nplot "4") or "Gaussian Opt" (mode 1, nplot "5"), reload
// enabled, the keyword text from the output's header; then reads frame 1 into the main
// molecule. Throws as scanGaussianAnimation with the source and the molecule as they were.
void impGaussAnimeC(int mode, const std::string& file);

// Reads one orientation block from the reader's position into the main molecule, counting
// every line in AnimFrameCount; at the end of the file nothing changes. Throws
// model::ParseError on a malformed atom line, the molecule as it was.
void readgausslog(fileio::LineSource& reader);

}  // namespace qm::gaussian
