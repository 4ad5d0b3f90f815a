// Corvenal: converts a MOL2 structure into a DREIDING-typed LAMMPS data file.
#pragma once

#include <string>
#include <vector>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"

namespace polymer {

// Gives every hydrogen bonded to a hydrogen-bond donor (N.3, N.2, O.3, O.2, the S types, F)
// the hydrogen-bonding type H___A (code 1).
void SetHbondHydrogens(TDLSystem& system);

// The whole program: `args` is the command line with the program's path first; its switches may
// stand anywhere before a "--", after which every word is a file.
// Returns the exit code: 0 done, 1 usage or a library fault, 2 unreadable MOL2, 3 data file not
// written, 4 data file not readable again in hydrogen-bond mode.
int runCorvenal(const std::vector<std::string>& args, const Console& console = Console::standard());

}  // namespace polymer
