// The orbital-coefficient files for008, for008alpha and for008beta as the listing readers
// write them: the basis label, the atoms and every orbital's coefficients in the engine's
// function order.
#pragma once

#include <string>
#include <vector>

#include "engines/qm/plot_files.h"

namespace cubegen {

struct CoefficientFile {
  std::string basisLabel;
  std::vector<qm::PlotAtom> atoms;  // Å
  std::vector<double> values;       // orbital 1's rows, then orbital 2's, ...
  // The coefficients of orbital `orbital` (1-based) of `rows` functions; throws
  // std::runtime_error when the file holds fewer orbitals.
  std::vector<double> orbital(int orbital, int rows) const;
  int orbitalCount(int rows) const { return rows > 0 ? static_cast<int>(values.size()) / rows : 0; }
};

// Reads the layout of qm::writePlotFiles: label, three fixed lines, atom lines up to "99",
// then 10-column coefficients. Lines after the coefficients that are not coefficient lines
// (an engine's trailer) end them. Throws model::FileError when missing and
// model::ParseError (file and line) on a malformed atom or coefficient line.
CoefficientFile readCoefficientFile(const std::string& path);

}  // namespace cubegen
