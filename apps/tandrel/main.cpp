// Tandrel: builds one polymer chain from monomer files.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/program_help.h"
#include "tools/polymer/tandrel.h"

namespace {

const platform::ProgramHelp kHelp{
    "Tandrel",
    "INPUT",
    "Builds one polymer chain from monomer files.",
    "Arguments:\n"
    "  INPUT  the settings file: the monomer files, the sequence mode, the terminal groups\n"
    "         and the output file\n"
    "\n"
    "Exit status:\n"
    "  0  written\n"
    "  1  a wrong call or a fault of the force-field library\n"
    "  2  the settings file could not be read, or what it asks for would hold more atoms\n"
    "     than a run may take\n"
    "  3  a monomer file could not be read\n"
    "  4, 5  the head or tail terminal group could not be read\n"
    "  6  an unknown mode\n"
    "  7  no trial succeeded\n"
    "  8  the output could not be written",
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
    return polymer::runTandrel(args);
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
