// MOSF runs and results with the UV-Vis window: reading a result file into the window and
// running MOSF on the current structure.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace spectra {

class TFormUVVIS;

// Reads a MOSF result (an empty path asks for it in the window's open dialog) into the
// transition store and the window's memo and labels; the window is not shown. False when the
// user cancelled or the file could not be read (the message was shown, the store unchanged).
bool ReadMosfOutput(TFormUVVIS& window, const std::string& path);

// What a MOSF run asks of the main window.
struct MosfRunHost {
  // The Save As dialog proposing `proposed`: the path the molecule was saved to (the window's
  // current file from then on), or nothing.
  std::function<std::optional<std::string>(const std::string& proposed)> saveAs;
};

// Runs MosfProgramPath on the window's current file (TFormUVVIS::currentFile) as a .mos
// input in its run folder (a changed molecule, or one of another format, is saved first
// through host.saveAs, which proposes the .mos name), brings for006 (as .mut), .oms and .xjs
// back beside the input and shows the spectrum captioned "MOSF".
void StartMosf(TFormUVVIS& window, const MosfRunHost& host);

}  // namespace spectra
