// ostrun: turns one or two phi grid files and their molecule into a VRML 2.0 scene and the
#include <cstdio>
#include <filesystem>

#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"
#include "tools/grid/ostrun.h"

namespace {

const platform::ProgramHelp kHelp{
    "ostrun",
    "",
    "Turns one or two phi grid files and their molecule into a VRML 2.0 scene and the\n"
    "viewer's scene file.",
    "It takes no arguments: its files have fixed names in the working folder.\n"
    "\n"
    "Files:\n"
    "  ostrun_prm.txt, atoms1.vrm and the grid files they name  read\n"
    "  the VRML scene, quorva_temp.gld, ostrun_templog.txt  written\n"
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
  // No arguments: the files have fixed names in the working folder.
  return grid::runConsoleTool(
      [] { return grid::runOstrun(std::filesystem::current_path(), stdout); }, stderr);
}
