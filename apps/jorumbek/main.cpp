// jorumbek: turns an orbital grid file of the new layout into the old layout.
#include <cstdio>
#include <filesystem>

#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"
#include "tools/grid/jorumbek.h"

namespace {

const platform::ProgramHelp kHelp{
    "jorumbek",
    "",
    "Turns an orbital grid file of the new layout into the old layout.",
    "It takes no arguments: its files have fixed names in the working folder.\n"
    "\n"
    "Files:\n"
    "  quorva_new.mgf  read\n"
    "  quorva_old.mgf  written\n"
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
      [] { return grid::runJorumbek(std::filesystem::current_path(), stdout); }, stderr);
}
