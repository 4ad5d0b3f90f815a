// Tandrel: builds one polymer chain from monomer files.
#pragma once

#include <string>
#include <vector>

#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"

namespace polymer {

// z → −z for every atom.
void MirrorZ(TDLSystem& system);
// Spreads the difference between `target` and the system's total charge evenly over its atoms.
void BalanceCharge(double target, TDLSystem& system);

// The whole program: `args` is the command line with the program's path first. Returns the
// exit code: 0 written, 1 usage or a library fault, 2 input file, 3 a monomer file, 4 and 5
// the terminal groups, 6 unknown mode, 7 no trial succeeded, 8 output not written.
int runTandrel(const std::vector<std::string>& args, const Console& console = Console::standard());

}  // namespace polymer
