// mirtolk: converts a cube file into the phi grid file and the orbital-plot inputs.
#include <cstdio>
#include <filesystem>

#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"
#include "tools/grid/mirtolk.h"

namespace {

const platform::ProgramHelp kHelp{
    "mirtolk",
    "",
    "Converts a cube file into the phi grid file and the orbital-plot inputs.",
    "It takes no arguments: its files have fixed names in the working folder.\n"
    "\n"
    "Files:\n"
    "  quorva_temp.cube  read\n"
    "  for017, for009, for010  written\n"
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
      [] { return grid::runMirtolk(std::filesystem::current_path(), stdout); }, stderr);
}
