// A Gaussian output as frames of the animation window: every SCF step of an optimisation
// ("Gaussian Animation") or the converged points of a scan, IRC or modredundant run
// ("Gaussian Opt"), each frame read on demand from its orientation block. The window's import
// (forms/gaussian_animation_import.h) puts them in the animation window and the frame in the
// main molecule.
#pragma once

#include <string>
#include <vector>

#include "fileio/molecule_data.h"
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

// Reads on to the next orientation heading ("Input orientation:", "Standard orientation:", a
// Z-matrix orientation); false when the file ends first.
bool seekGaussianOrientation(fileio::LineSource& reader);
// The molecule (of this charge, untitled) of the orientation block after its heading, the
// reader left after the block's closing rule. Throws model::ParseError on a malformed or unfinished
// block.
fileio::MoleculeData readGaussianOrientation(fileio::LineSource& reader, int charge);

}  // namespace qm::gaussian
