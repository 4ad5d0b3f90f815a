// The analysis state of ravik and its first steps: the report's banner, reading pio.inp and
// the six matrix files (`input`), and moving the selected orbitals to the front (`space`).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/grid/fortran_unit.h"

namespace orbital {

// The state one analysis carries through all its steps; matrices are stored by columns.
struct AnalysisState {
  // pr1
  int nab = 0, na = 0, nb = 0, nocca = 0, noccb = 0, nvira = 0, nvirb = 0, nsa = 0, nsb = 0,
      npair = 0;
  // pr2
  int canonicalSwitch = 0, headingSwitch = 0, ispc = 0, printSwitch = 1;
  // atm
  int nata = 1, natb = 1;
  std::vector<long long> ia, ib;
  // mat: the composite's overlap and density over its AOs (nab x nab)
  std::vector<double> s, density;
  // flc, fl2, feg
  std::vector<double> ca, cb, ca0, cb0, ea, eb;
  std::string title, spaceText;  // 72 characters each
};

void writeBanner(grid::OutputUnit& out);

// Reads pio.inp (from `inp`) and the matrix files of `folder`, and writes the title, space
// and count lines (with the print switch also the centre lists and coefficients) to `out`.
// Throws grid::UnitError on a short or missing file, a value that is no number, counts that
// do not fit together, or an ISPC outside 0 to 3.
AnalysisState input(grid::InputUnit& inp, const std::filesystem::path& folder,
                    grid::OutputUnit& out);

// Moves the selected orbitals (and their energies) to the front and sets nsa, nsb, npair.
void space(AnalysisState& state);

}  // namespace orbital
