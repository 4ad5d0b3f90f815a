// The dipole listing: the molecule's dipole and the transition dipoles a reader stored, and
// the one chosen for the dipole arrow.
#pragma once

#include <string>
#include <vector>

namespace mainwindow::tools {

// Debye per atomic unit of dipole moment.
inline constexpr double kDebyePerAu = 2.54175;

// Line 0 the dipole moment, line k the k-th transition dipole (at most the 100 the store
// holds), in Debye or, with `au`, in atomic units.
std::vector<std::string> DipoleListLines(bool au);
// The dipole of list line `line` becomes the arrow's (DipoleRef); a line past the list does
// nothing and returns false.
bool ChooseDipoleLine(int line);

}  // namespace mainwindow::tools
