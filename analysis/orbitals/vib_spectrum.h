// The vibrational spectra without a window: the scale-factor table, the broadened curves on
// their 1001-point grid, the paint box's coordinate maps, the mode list and selected-mode
// texts, the CSV rows and the normal-mode scene files for the 3D viewer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fileio/scene_file.h"
#include "model/store_array.h"

namespace orbitals {

inline constexpr int kVibGridLast = 1000;  // grid points 0 .. 1000
using VibCurve = std::array<float, kVibGridLast + 1>;

// The 23 lines written when xj_irscale.ref is missing.
const std::vector<std::string>& defaultIrScaleLines();
// The table's items: one per line that holds more than blanks, trimmed. A missing file gives
// no items.
std::vector<std::string> readIrScaleTable(const std::string& path);
// Writes the default table (atomically); throws std::runtime_error naming the path.
void writeDefaultIrScaleTable(const std::string& path);
// The scale factor of a ScaleFact text: its first token ("1.0" when empty), read with a dot
// as the point whatever the locale, since the table is written with dots. `token` gets the
// token. Throws model::ConvertError on a token that is no number.
double scaleFactorOf(const std::string& text, std::string* token = nullptr);

// The five intensities an output may give, in the order of the curves.
enum class VibKind { IR, Raman, DepolP, DepolU, VCD };

// x_k = xmin + k (xmax - xmin) / 1000.
double vibGridPoint(double xmin, double xmax, int k);
// y_k = sum over modes 1 .. count of I_i / (1 + (x_k - s f_i)^2 / (w/2)^2), in single
// precision as the window keeps it. Modes beyond the arrays count as absent.
VibCurve lorentzCurve(const model::StoreArray<double>& frequencies,
                      const model::StoreArray<double>& intensities, int count, double scale,
                      double width, double xmin, double xmax);

// The paint box's maps: W x H pixels, axis xmin .. xmax (1/cm).
struct VibAxes {
  int width = 0, height = 0;
  double xmin = 0, xmax = 4200;
  bool reversedX = true;     // "X-Rev."
  bool transmission = true;  // "Rev.": IR drawn down from the top line
  int ipx(double x) const;
  // side 1: v = 0 at the top line, 1 at the bottom line; side -1 the other way round.
  int ipy(int side, double v) const;
};

// One ListBox1 line: s f "####0" in 5, IR "###0.000" in 8 and, with Raman, Raman the same;
// decimal commas as dots.
std::string vibModeLine(double scaledFrequency, double ir, const double* raman);
// The `intensity` text of a scaled frequency in "1/cm", "eV" or "nm" ("" for nm of 0).
std::string vibFrequencyText(double scaledFrequency, const std::string& unit);

// The modes as the CSV lists them: each mode's unscaled frequency (1/cm) and its intensities,
// IR first and then those of the other kinds the output gives, in VibKind order.
struct VibModeRow {
  double frequency = 0;
  std::vector<double> intensities;
};

// The CSV text: the modes, then grid points 1 .. 1000 with the IR curve and, when
// `second` is given, the second curve. Separator ";" under a decimal comma, else ",".
std::string vibCsvText(const std::vector<VibModeRow>& modes, double scale, const VibCurve& grid,
                       const VibCurve& ir, const VibCurve* second);

// The viewer position slot after `slot` (1 .. 7, then 1 again) and a slot's "@position" line.
int nextVibSceneSlot(int slot);
std::string vibPositionLine(int slot);

// The molecule the scene files show: each atom's shown position and element, its equilibrium
// position (from which the animation swings it), and the bonds.
struct VibSceneMolecule {
  std::vector<fileio::SceneAtom> atoms;
  std::vector<std::array<double, 3>> equilibrium;
  std::vector<fileio::SceneBond> bonds;
};
// One normal mode: its number (1-based), unscaled frequency (1/cm) and each atom's
// displacement, in the atoms' order (an atom past the list does not move).
struct VibSceneMode {
  int number = 0;
  double frequency = 0;
  std::vector<std::array<double, 3>> displacement;
};
// The scene files of a mode with displacement factor d, placed at viewer slot `slot`. The
// vectors are drawn from the shown positions; the animation's nine frames swing the atoms
// from their equilibrium positions and each ends with "@end". The frames are titled `title`
// (the name of the molecule's file).
std::string vibVectorScene(const VibSceneMolecule& molecule, const VibSceneMode& mode, double d,
                           int slot, const std::string& title);
std::string vibAnimationScene(const VibSceneMolecule& molecule, const VibSceneMode& mode, double d,
                              int slot, const std::string& title);

}  // namespace orbitals
