// What the engine input writers ask of the windows above them. A program fills the slots it
// has in its install function; an empty slot behaves as written beside it.
#pragma once

#include <functional>
#include <string>

namespace qm {

struct Hooks {
  // Called by engineHead when the keyword text is not of the engine of the file being written
  // (the engine table's id: "mopac", "gaussian", ...): shows the engine's setup window, whose
  // Set fills KeywordText and writes no file of its own (the writer that asked writes it), and
  // returns true; false when the engine has no setup window. Empty: every write of an input
  // whose head is missing is refused.
  std::function<bool(const std::string& engine)> keywordSetup;
  // The orbital-plot window after an engine listing was read: its caption ("Gaussian MO
  // Plot") and the read's status. Empty: the listing stays read and the user is told that
  // the window is not available yet.
  std::function<void(const std::string& caption, int status)> showMOPlot;
  // The vibration window after a frequency import (VibCount above 0), and its closing.
  // Empty: as showMOPlot.
  std::function<void()> ShowFormIR;
  std::function<void()> closeFormIR;
  // The UV-Vis window after a CNDO/S listing was read into the molecule: its caption
  // ("CNDO/S "); it takes the peaks of MoLogFile with ReadCNDOSSpectrum. Empty: as showMOPlot.
  std::function<void(const std::string& caption)> ShowFormUVVIS;
  // A MOSF result file opened by the central reader: read into the UV-Vis window, which is
  // shown captioned "MOSF". Empty: as showMOPlot.
  std::function<void(const std::string& path)> showMosfOutput;
  // The NMR window after an engine listing that gave shieldings (NmrCount above 0): element
  // "All", no reference, no selection, shown. Empty: the shieldings stay in the store.
  std::function<void()> ShowFormNMR;
  // A file an import has just read into the main molecule (an engine output, the input of an
  // FMO listing, the RESP mol2): the window makes it the current file and shows its atoms. The
  // engines' readers call it once the molecule is complete, its Z-matrix included. It also
  // comes from the central reader's commit of an engine output, whose path the window makes
  // current anyway. Empty: nothing.
  std::function<void(const std::string& path)> moleculeReadFrom;
};

Hooks& hooks();

// Hands `path` to hooks().moleculeReadFrom when a window installed one.
void noteMoleculeReadFrom(const std::string& path);

}  // namespace qm
