// dastrel: the point group of a molecule, for the point-group window.
#include <exception>
#include <iostream>

#include "platform/program_help.h"
#include "tools/pointgroup/dastrel_run.h"

namespace {

const platform::ProgramHelp kHelp{
    "dastrel",
    "INPUT RESULT",
    "Finds the point group of the molecule in INPUT and writes it, the symmetrised\n"
    "coordinates and the symmetry elements to RESULT.",
    "Arguments:\n"
    "  INPUT   the atoms (symbol and x y z a line) with the optional \"# Accuracy\" and\n"
    "          \"# Path\" lines; the path names the element file, else atoms.xjx of the\n"
    "          working folder is read\n"
    "  RESULT  the result file, replaced whole; a run that fails on the molecule writes its\n"
    "          reason there under \"# Error\"\n"
    "\n"
    "Exit status:\n"
    "  0  the result written\n"
    "  1  the input could not be read, holds no atoms or cannot be analysed (the reason on\n"
    "     standard error)\n"
    "  2  a wrong call",
    2,
    2};

}  // namespace

// Ends early when the command line is answered outright; otherwise the operands go to runDastrel,
// whose return value becomes the exit status.
int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  try {
    return pointgroup::runDastrel(platform::readCommandLine(argc, argv, kHelp).operands, std::cout,
                                  std::cerr);
  } catch (const std::exception& e) {
    // An exception that gets this far ends the run with status 1, which the help gives for input
    // that cannot be read or analysed. Uncaught, it would terminate the program abnormally and
    // give none of the listed statuses.
    std::cerr << "dastrel: " << e.what() << '\n';
    return 1;
  }
}
