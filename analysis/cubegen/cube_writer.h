// Gaussian cube files of a grid, as the plot's grid converter and every cube reader take them.
#pragma once

#include <string>
#include <vector>

#include "analysis/cubegen/orbital_grid.h"
#include "engines/qm/plot_files.h"

namespace cubegen {

// The cube text: two comment lines, the atom count and origin, the three axes, the atoms
// (atomic number, nuclear charge, bohr) and the values six to a line in 13 columns, each row
// of the third axis on lines of its own. The nuclear charges are `charges` where given one per
// atom (less than the atomic numbers under an effective core potential), else the atomic
// numbers.
std::string cubeText(const std::string& title, const std::string& comment,
                     const std::vector<qm::PlotAtom>& atoms, const Grid& grid,
                     const std::vector<double>& values, const std::vector<double>& charges = {});

}  // namespace cubegen
