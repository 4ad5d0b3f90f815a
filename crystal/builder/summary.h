// The crystal builder's short summary of the crystal: constants, cell vectors, atom count.
#pragma once

#include <string>
#include <vector>

namespace crystal {
class TCrystalModel;
}

namespace crystal::builder {

// Ten lines: "Lattice Constants", a b c alpha beta gamma, "", "Translation Vector", the
// Cartesian a, b and c (Å), "", "Number of Atoms (displayed)" and the visible atom count;
// numbers with three decimals. The constants are the crystal's, also in the vacuum mode.
std::vector<std::string> MakeSummaryLines(const TCrystalModel& model);

}  // namespace crystal::builder
