// The MD cell of the main molecule and the backbone list of a monomer, which the structure
// files carry beside the atoms.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace model {

// True while the molecule has an MD cell.
extern bool MDCellSet;
// Origin of the cell (Å).
extern std::array<double, 3> MDCellOrigin;
// The edge vectors a, b, c (Å), each as x, y, z.
extern std::array<std::array<double, 3>, 3> MDCellVectors;
// The boundary of each axis a, b, c: "p" periodic, "f" fixed, any other word none.
extern std::array<std::string, 3> MDCellPeriodic;

// The 1-based atom numbers of a monomer's backbone, in backbone order.
extern std::vector<int> MonomerBackbone;

}  // namespace model
