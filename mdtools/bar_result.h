// What the BAR result window reads and writes without windows: the gmx bar script, the total
// and the per-interval free energies of its output, the accumulated-energy graph, and the
// value with its error rounded for display.
#pragma once

#include <string>
#include <vector>

#include "mdtools/shown_value.h"

namespace mdtools {

// A value read from a tool's output with its error and the resolution it was written with.
struct TFiniteVal {
  double Ave = 0.0;
  double Err = 0.0;
  double Prec = 0.0;
  int Digit = 0;
};

// gmxbar.sh: enters the folder (its bash form) and runs gmx bar over dhdl_*.xvg into
// gmxbar.out.
std::vector<std::string> gmxBarScriptLines(const std::string& folderBash,
                                           const std::string& exeSuffix);
// The last "total ... DG <value> ... <error>" line of gmx bar's output (kJ/mol); without one
// Ave 0, Err 0, Prec 1. Text that is no number counts as 0.
TFiniteVal readGmxBarTotal(const std::vector<std::string>& lines);
// 0, then for every "point" line the previous value plus its DG: the free energy accumulated
// from state 0 (kJ/mol).
std::vector<double> cumulativeFreeEnergy(const std::vector<std::string>& lines);
// bar_ene.xvg for those values.
std::vector<std::string> cumulativeGraphLines(const std::vector<double>& values);

// A free energy as the result windows show it: the value rounded to the significant digits
// of `significantOf` after multiplying by `factor`, the error to the last digit of the shown
// value; both in shortest decimal form.
ShownValue shownValue(double significantOf, double ave, double err, double factor);

// Whether gmxbar.out of the folder may be read again: it exists and no dhdl_k.xvg of the
// states 0 .. states-1 is newer.
bool gmxBarOutputCurrent(const std::string& folder, int states);

}  // namespace mdtools
