// Corvenal: converts a MOL2 structure into a DREIDING-typed LAMMPS data file.
#include <exception>
#include <iostream>

#include "platform/program_help.h"
#include "tools/polymer/corvenal.h"

namespace {

const platform::ProgramHelp kHelp{
    "Corvenal",
    "[-hbond|-nohbond] INPUT.mol2 OUTPUT.data",
    "Converts a MOL2 structure into a DREIDING-typed LAMMPS data file.",
    "Arguments:\n"
    "  -hbond, -nohbond  give (or not) the hydrogens bonded to a hydrogen-bond donor the\n"
    "                    hydrogen-bonding type\n"
    "  INPUT.mol2        the structure\n"
    "  OUTPUT.data       the LAMMPS data file written\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  a wrong call or a fault of the force-field library\n"
    "  2  the MOL2 file could not be read\n"
    "  3  the data file could not be written\n"
    "  4  the data file could not be read back in hydrogen-bond mode",
    -1,
    -1,
    {},
    "-hbond -nohbond -rigid"};

}  // namespace

int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  try {
    // argv[0] goes along, so the usage line names the program as it was started.
    return polymer::runCorvenal({argv, argv + argc});
  } catch (const std::exception& error) {
    std::cerr << "Error : " << error.what() << std::endl;
    return 1;
  }
}
