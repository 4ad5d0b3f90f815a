// welvish: transforms every orbital of an old-layout orbital grid file by the file's inverse
#include <cstdio>
#include <filesystem>

#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"
#include "tools/grid/welvish.h"

namespace {

const platform::ProgramHelp kHelp{
    "welvish",
    "",
    "Transforms every orbital of an old-layout orbital grid file by the file's inverse\n"
    "matrix and writes the orbital-plot inputs.",
    "It takes no arguments: its files have fixed names in the working folder.\n"
    "\n"
    "Files:\n"
    "  for013  read\n"
    "  for008 (for008beta), for009, for010, mo_preplot1.txt  written\n"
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
  // No arguments: the files have fixed names in the working folder.
  return grid::runConsoleTool(
      [] { return grid::runWelvish(std::filesystem::current_path(), stdout); }, stderr);
}
