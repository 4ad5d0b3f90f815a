// Kestrovan: maps a coarse-grained particle model onto an all-atom one, a monomer per particle.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/program_help.h"
#include "tools/polymer/kestrovan.h"

namespace {

const platform::ProgramHelp kHelp{
    "Kestrovan",
    "INPUT",
    "Maps a coarse-grained particle model onto an all-atom one, a monomer per particle.",
    "Arguments:\n"
    "  INPUT  the settings file: the particle file, the monomer files, the density and the\n"
    "         output file\n"
    "\n"
    "Exit status:\n"
    "  0  written\n"
    "  1  a wrong call or a fault of the force-field library\n"
    "  2  the settings file could not be read, or what it asks for would hold more atoms\n"
    "     than a run may take\n"
    "  3  the particle file could not be read\n"
    "  4  a monomer file could not be read\n"
    "  5  a species without monomer, or no density\n"
    "  6  degenerate geometry\n"
    "  7  the output could not be written",
    -1,
    -1};

}  // namespace

int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  try {
    // argv[0] goes along, so the usage line names the program as it was started; a "--"
    // that ends the options does not.
    std::vector<std::string> args = platform::readCommandLine(argc, argv, kHelp).operands;
    args.insert(args.begin(), argv[0]);
    return polymer::runKestrovan(args);
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
