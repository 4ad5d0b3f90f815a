#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/open_cubegen.h"

namespace {

const char* const kHelp =
    "Usage: openCubegen [OPTION]\n"
    "Write the orbital, density, spin or electrostatic-potential grid that\n"
    "openCubegen_input.txt in the current folder\n"
    "asks for as a Gaussian cube file (quorva_temp.cube unless the input names another).\n"
    "The coefficients come from the orbital-plot files (for008, for008alpha, for008beta) or a\n"
    "formatted checkpoint; the basis sets from the basis-set library in\n"
    "$NWCHEM_BASIS_LIBRARY, else /usr/share/nwchem/libraries.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";

void showProgress(double done) {
  std::fprintf(stderr, "\r%3d%%", static_cast<int>(done * 100 + 0.5));
  if (done >= 1) std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return EXIT_SUCCESS;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("openCubegen (Quorvalen) %s\n", QV_VERSION);
      return EXIT_SUCCESS;
    }
    std::fprintf(stderr,
                 "openCubegen: unrecognized argument '%s'\n"
                 "Try 'openCubegen --help' for more information.\n",
                 argv[i]);
    return EXIT_FAILURE;
  }
  try {
    // The percentage only where someone watches; the plot window runs it hidden.
    cubegen::runOpenCubegen(".", cubegen::basisLibraryFolder(),
                            isatty(STDERR_FILENO) ? showProgress : nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "openCubegen: error: %s\n", e.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
