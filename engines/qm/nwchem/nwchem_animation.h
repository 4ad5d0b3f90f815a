// An NWChem optimisation or QMD output as frames of the animation window ("NWChem Animation"):
// one frame per optimisation or dynamics step, each read on demand from its block. The window's
// import (forms/nwchem_animation_import.h) puts them in the animation window.
#pragma once

#include <string>
#include <vector>

#include "fileio/molecule_data.h"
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
// "Step= n Energy= e" (n from 0, e the step's total energy). Throws model::FileError, and
// model::ParseError naming the file and line past 20000 frames.
NWChemAnimationScan scanNWChemAnimation(const std::string& path);

// The block a frame is read from: an optimisation step's coordinates or a QMD step's gradients.
enum class NWChemFrameBlock { None, Geometry, Gradients };
// Reads on to the next frame block's heading ("Output coordinates in angstroms" or "in a.u.",
// which is left to be read with its block, "ENERGY GRADIENTS"); None when the file ends first.
NWChemFrameBlock seekNWChemFrame(fileio::LineSource& reader);
// The molecule (titled `title`, of this charge) of the block after its heading. Throws
// model::ParseError on a malformed atom line.
fileio::MoleculeData readNWChemFrame(fileio::LineSource& reader, NWChemFrameBlock block,
                                     const std::string& title, int charge);

}  // namespace qm::nwchem
