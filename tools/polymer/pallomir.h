// Pallomir: packs copies of polymer chains into a box of a given density.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"

namespace polymer {

// Sum of the DREIDING masses of the atoms (g/mol).
double SystemMass(const TDLSystem& system);
// Per axis the smallest and largest fractional coordinate of the atoms in the system's own
// cell (min x, min y, min z, max x, max y, max z); unchanged for a system without atoms.
void FractionalBoundingBox(const TDLSystem& system, std::array<double, 6>& box);

// The whole program: `args` is the command line with the program's path first. Returns the
// exit code: 0 written, 1 usage or a library fault, 2 input file, 3 a polymer file, 7 no
// room within `ntry` attempts or output not written.
int runPallomir(const std::vector<std::string>& args, const Console& console = Console::standard());

}  // namespace polymer
