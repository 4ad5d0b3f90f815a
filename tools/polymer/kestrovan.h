// Kestrovan: maps a coarse-grained particle model onto an all-atom one, a monomer per particle.
#pragma once

#include <string>
#include <vector>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"

namespace polymer {

// Stretches the positions about the cell origin by sx, sy, sz along the cell axes and
// scales the cell vectors alike.
void ScaleInCell(TDLSystem& system, double sx, double sy, double sz);

// The whole program: `args` is the command line with the program's path first. Returns the
// exit code: 0 written, 1 usage or a library fault, 2 input file, 3 particle file, 4 a
// monomer file, 5 a species without monomer or no density, 6 degenerate geometry, 7 output
// not written.
int runKestrovan(const std::vector<std::string>& args,
                 const Console& console = Console::standard());

}  // namespace polymer
