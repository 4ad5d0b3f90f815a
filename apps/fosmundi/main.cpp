// fosmundi: the composite's GAMESS punch file with the paired interacting orbitals in place of its
// own.
#include <cstdio>
#include <filesystem>

#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"
#include "tools/orbital/orbital_writers.h"

namespace {

const platform::ProgramHelp kHelp{
    "fosmundi",
    "",
    "Writes three copies of the composite's GAMESS punch file with its orbital section\n"
    "replaced by fragment A's paired interacting orbitals, fragment B's and both.",
    "It asks on standard input for the name of the composite's GAMESS punch file\n"
    "(for example ab.pun); every file is read and written in the working folder.\n"
    "\n"
    "Files:\n"
    "  pio.inp and the analysis results (ravik)  read\n"
    "  pio-a.pun, pio-b.pun and pio-ab.pun  written\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  out of memory\n"
    "  2  a file could not be read or written, or a value in it is wrong (the reason on\n"
    "     standard error)",
    0,
    0};

}  // namespace

int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  return grid::runConsoleTool(
      [] {
        // The prompts' answers come on standard input; the files are those of the working folder.
        grid::InputUnit answers = grid::InputUnit::standardInput();
        return orbital::runOrbitalWriter(orbital::ResultFile::GamessPunch,
                                         std::filesystem::current_path(), answers, stdout);
      },
      stderr);
}
