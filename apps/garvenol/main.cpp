// garvenol: pio.inp for fragments A and B from their GAMESS outputs.
#include <cstdio>
#include <filesystem>

#include "platform/program_help.h"
#include "tools/grid/fortran_stop.h"
#include "tools/orbital/pio_input_writer.h"

namespace {

const platform::ProgramHelp kHelp{
    "garvenol",
    "",
    "Writes pio.inp, the input of the paired-interacting-orbital analysis (ravik), for\n"
    "fragments A and B from their GAMESS outputs.",
    "It asks on standard input for the orbital space; every file is read and written in the\n"
    "working folder.\n"
    "\n"
    "Files:\n"
    "  a.out and b.out, the extractors' matrix files  read\n"
    "  pio.inp  written\n"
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
        return orbital::runPioInputWriter(orbital::EngineOutput::Gamess,
                                          std::filesystem::current_path(), answers);
      },
      stderr);
}
