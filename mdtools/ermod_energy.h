// ERmod's solvation energies as slvfe writes them into stdout.slvfe, and their display.
#pragma once

#include <string>

#include "mdtools/shown_value.h"

namespace mdtools {

// kcal/mol to kJ/mol.
inline constexpr double kKjPerKcal = 4.18410041841;

struct TERmodEnergy {
  double SolvEnergy = 0;         // kcal/mol
  double ErrSolvEnergy = 0;      // twice the standard error, kcal/mol
  double PrecSolvEnergy = 0;     // the finer resolution of the two numbers as written
  double SolvFreeEnergy = 0;     // kcal/mol
  double ErrSolvFreeEnergy = 0;  // kcal/mol
  double PrecSolvFreeEnergy = 0;
  int DigitSolvEnergy = 0;  // not filled here
  int DigitSolvFreeEnergy = 0;
};

// What one file gave: the energies of the blocks it holds (the others stay zero).
struct SlvfeResult {
  TERmodEnergy energy;
  bool hasSolvEnergy = false;
  bool hasSolvFreeEnergy = false;
};

// Reads slvfe's output: after a line " cumulative average … for solvation free energy" (or
// "… for solvation energy" at the line's end) the tenth data line holds, after an optional
// index, the value and its error. A blank line ends a block and restarts the count. Throws
// model::ParseError naming path and line for a value or error that is no number.
SlvfeResult readSlvfeText(const std::string& text, const std::string& path);
// The same of a file; throws model::FileError when it cannot be read.
SlvfeResult readSlvfeFile(const std::string& path);

// folder + "/stdout.slvfe".
std::string GetSlvfeOutputPath(const std::string& folder);

// The value rounded to its own significant digits after the unit factor, the error to the
// last digit of the shown value, both in shortest decimal form.
ShownValue shownFreeEnergy(double value, double error, double factor);

}  // namespace mdtools
