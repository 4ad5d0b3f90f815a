// lommerin: standard input to standard output and to a log file, as tee does.
#include <cstdio>

#include "platform/program_help.h"
#include "tools/text/lommerin.h"

namespace {

const platform::ProgramHelp kHelp{
    "lommerin", "[-a] [FILE]",
    "Copies standard input to standard output and, when FILE is given, to FILE.",
    "Arguments:\n"
    "  FILE     the log file, written anew\n"
    "  -a FILE  appends to the log file instead\n"
    "\n"
    "Exit status:\n"
    "  0  the input copied\n"
    "  1  an unknown option, or FILE could not be opened (the reason on standard error)",
    -1, -1};

}  // namespace

int main(int argc, char** argv) {
  if (const auto done = platform::answerCommandLine(argc, argv, kHelp)) return *done;
  return text::runLommerin({argv + 1, argv + argc}, stdin, stdout, stderr);
}
