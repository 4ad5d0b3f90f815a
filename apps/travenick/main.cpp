// Travenick: relaxes a packed polymer cell through a loop of LAMMPS runs, bringing the atoms
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/program_help.h"
#include "platform/spawn.h"
#include "platform/termination.h"
#include "tools/polymer/travenick.h"

namespace {

const platform::ProgramHelp kHelp{
    "Travenick",
    "INPUT",
    "Relaxes a packed polymer cell through a loop of LAMMPS runs, bringing the atoms\n"
    "back in step by step around the backbone.",
    "Arguments:\n"
    "  INPUT  the settings file: the cell, the reposition file and the LAMMPS command\n"
    "\n"
    "Exit status:\n"
    "  0  converged and written\n"
    "  1  a wrong call, a failed step or a fault of the force-field library\n"
    "  2  the settings file could not be read\n"
    "  3  not converged (the result is written beside the reposition file)",
    -1,
    -1};

}  // namespace

int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  // LAMMPS, started for each step, ends with Travenick.
  platform::endChildrenOnSignal();
  try {
    // argv[0] goes along, so the usage line names the program as it was started; a "--"
    // that ends the options does not.
    std::vector<std::string> args = platform::readCommandLine(argc, argv, kHelp).operands;
    args.insert(args.begin(), argv[0]);
    return polymer::runTravenick(args);
  } catch (const std::exception& error) {
    // A step's LAMMPS must not outlive the fault that ended Travenick.
    platform::endChildren();
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
