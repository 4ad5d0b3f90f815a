// phicon: the section of the plot's grid in the plane of the main view.
#include <cstdio>
#include <filesystem>

#include "analysis/cubegen/contour_map.h"
#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"

namespace {

const platform::ProgramHelp kHelp{
    "phicon",
    "",
    "Cuts the orbital plot's grid along the plane of the main view, for phi2's contour map.",
    "It takes no arguments: its files have fixed names in the working folder.\n"
    "\n"
    "Files:\n"
    "  for010b (the frame and the view's angles), for017 (the grid)  read\n"
    "  phicon_section.txt  written\n"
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
  // No arguments: the plot files have fixed names in the working folder.
  return grid::runConsoleTool(
      [] { return cubegen::runPhicon(std::filesystem::current_path(), stdout); }, stderr);
}
