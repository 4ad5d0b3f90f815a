// elkotar: the matrices of a GAMESS output for the paired-interacting-orbital analysis.
#include <cstdio>
#include <filesystem>

#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"
#include "tools/orbital/extractors.h"

namespace {

// The two closing zeros go with a call that takes no arguments: the output's name is asked for on
// standard input. The exit statuses listed here have to stay in step with what main returns.
const platform::ProgramHelp kHelp{
    "elkotar",
    "",
    "Extracts the orbitals, orbital energies, density and overlap of a GAMESS output\n"
    "into the matrix files of the paired-interacting-orbital analysis.",
    "It asks on standard input for the name of the engine output; every file is read and\n"
    "written in the working folder.\n"
    "\n"
    "Files:\n"
    "  pio.lca, pio.egn, pio.den, pio.ovl  written\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  out of memory, or the input asks for more memory, output or work than a run may\n"
    "     take (its counts, the size they ask for and the limit on standard error)\n"
    "  2  a file could not be read or written, or a value in it is wrong (the reason on\n"
    "     standard error)",
    0,
    0};

}  // namespace

int main(int argc, char** argv) {
  // A value here is already the exit status, so main ends before any prompt appears; an empty
  // result lets the run go on.
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  return grid::runConsoleTool(
      [] {
        // The prompts' answers come on standard input; the files are those of the working folder.
        grid::InputUnit answers = grid::InputUnit::standardInput();
        // current_path() can throw; evaluated inside the lambda, it does so within
        // runConsoleTool's call and not directly in main.
        return orbital::runExtractor(orbital::Extractor::Elkotar, std::filesystem::current_path(),
                                     answers, stdout);
      },
      stderr);
}
