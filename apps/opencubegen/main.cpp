// openCubegen: the grids of the orbital plot as a Gaussian cube file, from the basis-set library.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/open_cubegen.h"
#include "platform/program_help.h"

namespace {

const platform::ProgramHelp kHelp{
    "openCubegen",
    "",
    "Writes the orbital, density, spin or electrostatic-potential grid that\n"
    "openCubegen_input.txt in the working folder asks for as a Gaussian cube file.",
    "It takes no arguments: its files have fixed names in the working folder. The\n"
    "coefficients come from the orbital-plot files or a formatted checkpoint; the basis sets\n"
    "from the basis-set library in $NWCHEM_BASIS_LIBRARY, else /usr/share/nwchem/libraries.\n"
    "\n"
    "Files:\n"
    "  openCubegen_input.txt, for008 (for008alpha, for008beta) or the checkpoint it names  read\n"
    "  quorva_temp.cube, unless the input names another  written\n"
    "\n"
    "Exit status:\n"
    "  0  the cube file written\n"
    "  1  a file could not be read or written, or a value in it is wrong (the reason on\n"
    "     standard error)\n"
    "  2  a wrong call",
    0,
    0};

// Takes the finished share of the work as a fraction, 1 being the end. The carriage return
// rewrites the same terminal line, and the fixed width of three digits lets each number cover the
// last. Adding 0.5 before the cast rounds to the nearest percent: 0.426 gives 43.1 and prints 43.
// The line is closed only at 1 or above, so 0.996 already shows 100% but leaves the cursor on it.
void showProgress(double done) {
  std::fprintf(stderr, "\r%3d%%", static_cast<int>(done * 100 + 0.5));
  if (done >= 1) std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  try {
    // The percentage only where someone watches; the plot window runs it hidden.
    cubegen::runOpenCubegen(".", cubegen::basisLibraryFolder(),
                            isatty(STDERR_FILENO) ? showProgress : nullptr);
  } catch (const std::exception& e) {
    // EXIT_FAILURE is the status 1 of the help text, so a script can tell a failed run from a
    // written cube file.
    std::fprintf(stderr, "openCubegen: error: %s\n", e.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
