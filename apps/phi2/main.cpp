// phi2: the contour map of the orbital plot's section, as pen-plotter commands.
#include <cstdio>
#include <filesystem>

#include "analysis/cubegen/contour_map.h"
#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"

namespace {

const platform::ProgramHelp kHelp{
    "phi2",
    "",
    "Draws the contour lines of phicon's section, the atoms and the title as pen-plotter\n"
    "commands, for the main view to draw.",
    "It takes no arguments: its files have fixed names in the working folder.\n"
    "\n"
    "Files:\n"
    "  for010b, for009b (the contour levels), phicon_section.txt, for008b if there  read\n"
    "  calcomp.txt  written (phicon_section.txt removed)\n"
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
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  // No arguments: the plot files have fixed names in the working folder.
  return grid::runConsoleTool(
      [] { return cubegen::runPhi2(std::filesystem::current_path(), stdout); }, stderr);
}
