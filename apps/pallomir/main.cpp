// Pallomir: packs copies of polymer chains into a box of a given density.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/program_help.h"
#include "tools/polymer/pallomir.h"

namespace {

const platform::ProgramHelp kHelp{
    "Pallomir",
    "INPUT",
    "Packs copies of polymer chains into a box of a given density.",
    "Arguments:\n"
    "  INPUT  the settings file: the polymer files, their counts, the density and the\n"
    "         output file\n"
    "\n"
    "Exit status:\n"
    "  0  written\n"
    "  1  a wrong call or a fault of the force-field library\n"
    "  2  the settings file could not be read, or what it asks for would hold more atoms\n"
    "     than a run may take\n"
    "  3  a polymer file could not be read\n"
    "  7  no room found within the trials, or the output could not be written",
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
    return polymer::runPallomir(args);
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
