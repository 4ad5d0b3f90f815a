// The NMR stick plot without a window: the sticks of the chosen element, their stacking by
// degeneracy, the axis range and ticks, pixel mapping, picking and the CSV rows.
#pragma once

#include <string>
#include <vector>

#include "fileio/molecule_data.h"

namespace qm::nmr {

// At most this many sticks are plotted.
inline constexpr int kMaxNmrSticks = 5000;

// One atom's shielding as the engine reader stored it.
struct NmrAtom {
  int atom = 0;  // atom number, 1-based
  std::string symbol;
  double shield = 0;  // ppm
};

// The shieldings the engine reader gave (atom 1 first), each with its atom's symbol in the
// molecule; at most kMaxNmrSticks.
std::vector<NmrAtom> nmrAtoms(const fileio::MoleculeData& m, const std::vector<double>& shieldings);

// The plot's state; the names are those the window's handlers use.
struct NmrPlotState {
  int NmrPlotCount = 0;
  std::vector<double> NmrPlotValue;  // ppm: shielding, or shift in shift mode
  std::vector<int> NmrPlotAtom;
  std::vector<double> NmrStackBase;  // sticks before this one within the tolerance
  std::vector<double> NmrStackTop;   // NmrStackBase + 1: the stick's height
  double PpmMin = 0, PpmMax = 0;     // the x axis, left to right
  double DegMin = 0, DegMax = 2;
  double PpmMajorStep = 1, PpmMinorStep = 0.25;  // negative in shift mode
  // True when more atoms than kMaxNmrSticks were given and the rest were left out.
  bool truncated = false;
};

// The axis range xshield2c proposes, formatted for the X-min and X-max boxes.
struct NmrAxisTexts {
  std::string ppmmin, ppmmax;
};

// Fills the sticks of `element` ("All" for every atom; otherwise compared exactly) and the axis
// range. An empty `shieldingText` plots shieldings; else it is the reference shielding and the
// sticks are shifts (reference - shielding), the axis running from high to low. Throws
// model::ConvertError when the text is no number. With no stick the range is 0 .. 0.
NmrAxisTexts xshield2c(NmrPlotState& state, const std::vector<NmrAtom>& atoms,
                       const std::string& element, const std::string& shieldingText);
// Stacks the sticks with the tolerance (ppm) and sets DegMax to the tallest; with no stick
// DegMax stays 1, so the y mapping keeps a range.
void stackSticks(NmrPlotState& state, double tolerance);

// Plot value to pixel in a paint box of width W and height H (halves rounded to even).
int ipx(const NmrPlotState& state, int W, double value);
int ipy(const NmrPlotState& state, int H, double value);

// The x ticks from PpmMin towards PpmMax (at most 1000 each); `step` is the major or minor step.
std::vector<double> nmrTicks(const NmrPlotState& state, double step);
// The label of a major tick: "0.0" when |major step| < 1, else "0".
std::string nmrTickLabel(const NmrPlotState& state, double value);

// The atom of the stick hit at pixel (X, Y): the nearest stick whose top unit holds Y, when it
// lies within 1 pixel; 0 for none.
int pickNmrStick(const NmrPlotState& state, int W, int H, int X, int Y);

// The CSV rows: stick number, atom number, symbol and value (the locale's number form),
// joined by ";" under a decimal-comma locale and "," otherwise, each ended by CR LF.
std::string nmrCsvText(const NmrPlotState& state, const std::vector<NmrAtom>& atoms);

}  // namespace qm::nmr
