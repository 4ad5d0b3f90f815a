// vorlune: conformers of molecules by distance geometry and the MMFF94 force field.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "conformer/search/vorlune_program.h"
#include "platform/program_help.h"

namespace {

// The exit statuses promised here are kept in more than one place: main itself gives 1 for
// whatever is thrown, and the other values come from answerCommandLine or runVorlune, so the text
// must change with them.
const platform::ProgramHelp kHelp{
    "vorlune",
    "[OPTION]... INPUT|SMILES... [OUTPUT]",
    "Makes conformers of molecules by distance geometry or a genetic search, minimised with\n"
    "the MMFF94 force field.",
    "Arguments:\n"
    "  INPUT|SMILES  structure files (SD, MOL2, PDB, SMILES lists) or SMILES strings\n"
    "  OUTPUT        the conformers' file, its format by its extension\n"
    "  -f FILE       the force-field parameter file (else $VORLUNE_FORCEFIELD, else\n"
    "                MMFF94.mff beside the program)\n"
    "  -h            every option, with its default\n"
    "\n"
    "Files:\n"
    "  MMFF94.mff  the force field; a run without one it can read ends with status 1\n"
    "\n"
    "Exit status:\n"
    "  0  the conformers written\n"
    "  1  an unreadable input or force field, or a failed run (the reason on standard error)\n"
    "  2  a wrong call (an unknown option, an option without its value)",
    -1,
    -1,
    {},
    {},
    true};

}  // namespace

int main(int argc, char** argv) {
  // A filled result is the exit status of a call already answered, and the program ends before any
  // search; an empty one lets the run go on.
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  try {
    // The vector starts with argv[0], so the first real argument is element 1.
    return conformer::search::runVorlune(std::vector<std::string>(argv, argv + argc), std::cin,
                                         std::cout, std::cerr);
  } catch (const std::exception& e) {
    // What was printed so far goes out before the error message.
    std::cout.flush();
    std::cerr << "ERROR: " << e.what() << std::endl;
  } catch (...) {
    std::cout.flush();
    // What lands here does not derive from std::exception and has no what() to print, hence the
    // fixed text.
    std::cerr << "ERROR: Exception of unknown type!" << std::endl;
  }
  // Reached only through the two handlers, since the try block returns runVorlune's own status.
  return 1;
}
