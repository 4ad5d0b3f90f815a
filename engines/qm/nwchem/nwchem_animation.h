// An NWChem optimisation or QMD output as frames of the animation window ("NWChem Animation"):
// one frame per optimisation or dynamics step, each read on demand from its block.
#pragma once

#include <string>
#include <vector>

#include "fileio/spin_state.h"
#include "fileio/text_fields.h"

namespace qm::nwchem {

struct NWChemAnimationScan {
  std::vector<std::string> labels;  // "Step= s Energy= e Grad= g", one per step
  std::vector<int> frameLines;      // the 0-based index of each frame's "Step" header line
  std::string result;               // "Optimization converged" or "optimize failed", trimmed
  bool deckRead = false;
  std::string keywordText;  // the echoed deck, as the output reader takes it
  fileio::SpinState spin;   // as the output reader takes it
};

// Scans the output. Frames are the "Step" headers, cut to the last step number + 1 (no step
// summaries, no frames); in a QMD run they are its steps' gradient blocks instead, labelled
// "Step= n Energy= e" (n from 0, e the step's total energy). Throws model::FileError, and model::ParseError naming the file and
// line past 20000 frames.
NWChemAnimationScan scanNWChemAnimation(const std::string& path);

// Imports the output into the animation window's source (fileio::animationSource): kind
// "NWChem Animation", nplot "4", reload enabled, the keyword text from the deck echo,
// the output added to the recent files; then reads frame 1 into the main
// molecule. Throws as scanNWChemAnimation with the source and the molecule as they were.
void ImportNWChemAnimation(const std::string& file);

// Reads the next coordinate block (or a QMD step's gradient block) from the reader's position into the main molecule, counting
// every line in AnimFrameCount; at the end of the file nothing changes. Throws
// model::ParseError on a malformed atom line, the molecule as it was.
void ReadNWChemFrame(fileio::LineSource& reader);

}  // namespace qm::nwchem
