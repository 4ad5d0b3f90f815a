// A GAMESS output as frames of the animation window: optimisation steps, IRC points,
// surface-scan points or the single final energy, with the input echo as keyword text. The
// window side (forms/gamess_animation_import.h) fills the window's source with it.
#pragma once

#include <string>
#include <vector>

#include "fileio/spin_state.h"

namespace qm {

struct GamessAnimationScan {
  std::string kind = "XYZ";  // "GAMSURF" for a surface scan
  std::string nplot = "4";
  std::vector<std::string> labels;
  std::vector<int> frameLines;  // 0-based index of each frame's header line
  std::string result;
  std::string keywordText, title, tail;  // from the input echo
  fileio::SpinState spin;                // as the run summary prints it
};

// Takes the charge or multiplicity from a run-summary line of a GAMESS or Firefly listing
// ("CHARGE OF MOLECULE = 1", "SPIN MULTIPLICITY = 2", Firefly's "STATE MULTIPLICITY = 2");
// false for any other line and for a line whose value is no number.
bool readGamessSpinStateLine(const std::string& line, fileio::SpinState& spin);

// Scans the output. Throws model::FileError, and model::ParseError naming the file and line
// past 20000 frames.
GamessAnimationScan scanGamessAnimation(const std::string& path);

}  // namespace qm
